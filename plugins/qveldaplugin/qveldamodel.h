#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QVector>

#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelmodelinterface.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uadatavalue.h>
#include <uabase/uanodeid.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <quenvale/qvelcallqueue.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>

class QvelRunningCalls;
struct QvelHeldItems;

namespace UaClientSdk { class UaSession; }

// One row of the data access view.
class QvelDaItem
{
public:
    QvelDaItem();
    QvelDaItem(const QvelDaItem& other);
    QvelDaItem& operator=(const QvelDaItem& other);
    ~QvelDaItem();

    OpcUa_UInt32 serverId = 0;
    UaNodeId nodeId;
    QString displayName;
    UaDataValue value;
    OpcUa_Int32 connectionStatus = 0;
    OpcUa_UInt32 monitoredItemId = 0;
    OpcUa_MonitoringParameters monitoringParameters;
    OpcUa_Int32 monitoringMode = OpcUa_MonitoringMode_Reporting;
};

// The decoded data change filter a monitoring parameters' filter holds; null for
// any other filter, encoded bodies included.
const OpcUa_DataChangeFilter* qvelDataChangeFilter(const OpcUa_ExtensionObject& filter);
// Clears target and gives it a new zeroed data change filter; null when out of memory.
OpcUa_DataChangeFilter* qvelNewDataChangeFilter(OpcUa_ExtensionObject& target);

// connectionStatus of a row whose namespace left the server: kept and saved, never monitored.
const OpcUa_Int32 invalidNode = -1;

// A server's one subscription; the session owns the object, which its disconnect
// deletes: life is the session's life the object came from.
struct QvelDaServerSubscription
{
    UaClientSdk::UaSubscription* subscription = nullptr;
    OpcUa_UInt32 clientSubscriptionHandle = 0;
    OpcUa_StatusCode status = 0;
    QvelGuiQueue::SessionLife life = 0;
};

class QvelDaModel : public QAbstractItemModel, public QvelModelInterface, public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
    Q_INTERFACES(QvelModelInterface)
public:
    QvelDaModel(QvelApplicationInterface* app, bool showDateWithTimestamps, QObject* parent);
    ~QvelDaModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // Rows for dropped nodes, with the view's default monitoring settings.
    void addDropped(OpcUa_UInt32 serverId, const QList<UaNodeId>& nodeIds, const QStringList& names);
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // No range check: callers pass rows of valid indexes.
    const QvelDaItem& item(int row) const { return m_items[row]; }
    UaClientSdk::SubscriptionSettings subscriptionSettings() const { return m_settings; }
    bool publishingEnabled() const { return m_publishingEnabled; }
    QvelDaServerSubscription serverSubscription(OpcUa_UInt32 serverId) const;

    void addItems(OpcUa_UInt32 serverId, const QList<QvelDaItem>& items);
    UaStatus createSubscription(OpcUa_UInt32 serverId);
    UaStatus createMonitoredItems(OpcUa_UInt32 serverId);
    void removeServerItems(OpcUa_UInt32 serverId);
    void deleteEmptySubscriptions();

    void modifySubscription(const UaClientSdk::SubscriptionSettings& settings);
    void setPublishingMode(bool enabled);
    void setMonitoringParameters(const QModelIndexList& indexes, const OpcUa_MonitoringParameters& parameters);
    void setMonitoringMode(const QModelIndexList& indexes, OpcUa_MonitoringMode mode);
    void serverStatusChanged(OpcUa_UInt32 serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);

    // SDK threads: each call hands its values or status to the GUI thread as one batch.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // True while service calls of the model have not yet had their answers taken.
    bool callsPending() const { return m_calls > 0; }
    // The server left the project: no call of the model uses its session any more.
    void forgetSession(OpcUa_UInt32 serverId);

signals:
    void opcDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    // One CreateMonitoredItems call: made on the GUI thread, sent in a step, its
    // results taken on the GUI thread again, where rows are found by client handle.
    struct ItemsCall
    {
        OpcUa_UInt32 serverId = 0;
        UaClientSdk::UaSubscription* subscription = nullptr;
        QvelGuiQueue::SessionLife life = 0; // the subscription's
        std::vector<OpcUa_UInt32> handles; // request order
        UaMonitoredItemCreateRequests requests;
        QList<UaNodeId> nodeIds;
        UaClientSdk::ServiceSettings settings;
        // At most this many requests per call (0: all in one, as the session splits them).
        OpcUa_UInt32 limit = 0;
        quint64 epoch = 0;
        bool modifiesProject = false;
        UaStatus result;
        UaMonitoredItemCreateResults results;
        // Requests whose results came (all when the result is Good), and the size of
        // the call that failed; the requests after it were not sent.
        std::size_t answered = 0;
        std::size_t failedCall = 0;
        // A call of the limit's full size was answered: the server takes that many.
        bool fullAnswered = false;
        void run();
    };
    // A server's session as the model's steps see it: set on the GUI thread, cleared when
    // the server leaves; a step that starts later finds none.
    struct SessionLink
    {
        std::mutex mutex;
        UaClientSdk::UaSession* session = nullptr; // guarded by mutex
        // The last session given, not cleared: the server's subscriptions are its objects,
        // which report to the relay until it has deleted them.
        const void* madeBy = nullptr; // guarded by mutex
    };
    // A step's hold of its server's session: counted as session work while it lives, so the
    // connection does not delete the session under the step, and as a use of the session's
    // life `through` (0: the current one), so its disconnect does not delete the
    // subscription objects of that life under the step either. No session once the server
    // left or that life ended.
    class SessionUse
    {
    public:
        SessionUse(SessionLink& link, QvelGuiQueue::SessionLife through);
        ~SessionUse();
        SessionUse(const SessionUse&) = delete;
        SessionUse& operator=(const SessionUse&) = delete;
        UaClientSdk::UaSession* session() const { return m_session; }
        QvelGuiQueue::SessionLife life() const { return m_life; }

    private:
        UaClientSdk::UaSession* m_session = nullptr;
        QvelGuiQueue::SessionWork m_work = 0;
        QvelGuiQueue::SessionLife m_life = 0;
    };
    // A subscription in a step's hands, made by it or to be deleted by it; settled once
    // the step deleted it or the model took it over. The destructor's hand-off deletes
    // the others.
    struct Owned
    {
        OpcUa_UInt32 serverId = 0;
        UaClientSdk::UaSubscription* subscription = nullptr;
        // The session's life the subscription came from: once it ended, the session
        // deleted the object itself.
        QvelGuiQueue::SessionLife life = QvelGuiQueue::endedLife;
        // The session it comes from, which deletes it when the step does not.
        const void* madeBy = nullptr;
        bool settled = false;
    };
    // What the model keeps per server it has used: the servers it caches sessions for.
    struct ServerState
    {
        // Changes whenever the server's subscription goes: answers of calls made
        // before are stale then.
        quint64 epoch = 0;
        bool subscribing = false;
        // Most requests per CreateMonitoredItems (0: no limit): halved after a call
        // without answer or refused as too large, doubled after one that succeeded.
        OpcUa_UInt32 limit = 0;
        // Creations in a row without answer; the wait before the next try grows with it.
        int lost = 0;
        quint64 retry = 0; // the delayed try that is due; 0 none
        // A creation got no answer: what the server holds is asked before more is made.
        bool unsure = false;
        bool checking = false;
        // The server did not list its items: a subscription that may hold unknown ones goes.
        bool noCheck = false;
    };
    // A row whose creation got no answer: the server may have made its item.
    struct LostItem
    {
        OpcUa_UInt32 serverId = 0;
        bool heard = false; // a value came for it
    };
    using Work = std::function<std::function<void()>(UaClientSdk::UaSession*)>;

    ServerState& serverState(OpcUa_UInt32 serverId);
    // Runs work as a step beside the window with the server's session (null when the
    // server left), then the answer work returns on the GUI thread; calls and answers
    // keep the order they were made in, one at a time. A step that calls through a
    // subscription names its life (through), and finds no session once it ended; madeIn
    // gets the life a step ran in, the one of the subscription it makes.
    void call(OpcUa_UInt32 serverId, Work work, QvelGuiQueue::SessionLife through = 0,
              std::shared_ptr<QvelGuiQueue::SessionLife> madeIn = nullptr);
    // The life to name for a call through subscription: an ended one unless it is still
    // the server's.
    QvelGuiQueue::SessionLife lifeOf(OpcUa_UInt32 serverId, const UaClientSdk::UaSubscription* subscription) const;
    // The session the server's subscriptions came from, also once the server left.
    const void* sessionKey(OpcUa_UInt32 serverId) const;
    UaClientSdk::ServiceSettings serviceSettings();
    QString statusText(OpcUa_StatusCode status) const;
    QString valueText(const UaDataValue& value, const QvelDaItem& item, bool edit) const;
    // The node's data type for the value text: null where only the server could say
    // what it is. declaredTypeOf gives it as the node declares it.
    UaNodeId dataTypeOf(const QvelDaItem& item) const;
    UaNodeId declaredTypeOf(const QvelDaItem& item) const;
    // Removes the server's entry; a default one when none.
    QvelDaServerSubscription takeSubscription(OpcUa_UInt32 serverId);
    // After a lost or unlisted creation: the server's subscription taken when no row
    // works in it (it may hold items the server made unasked), else a default one.
    // dropSubscription then overtakes its flows and deletes it.
    QvelDaServerSubscription takeIdleSubscription(OpcUa_UInt32 serverId);
    void dropSubscription(OpcUa_UInt32 serverId, const QvelDaServerSubscription& entry);
    void remapHandles(int fromRow);
    // A row's next client handle; values for the old one are dropped unseen.
    void renewHandle(int row);
    bool hasRows(OpcUa_UInt32 serverId) const;
    std::vector<int> monitoredRows(const QModelIndexList& indexes, OpcUa_UInt32 serverId) const;
    // GUI thread: whether a deletion on session failed only because that session ended
    // first, its server removed meanwhile: no failure to show.
    bool endedUnder(OpcUa_UInt32 serverId, const UaClientSdk::UaSession* session, const UaStatus& status) const;
    static void logDeletion(QvelApplicationInterface* app, const UaStatus& status, OpcUa_UInt32 serverId);
    void logSubscriptionRequest(OpcUa_UInt32 handle, int sid) const;
    void logSubscriptionCreated(const UaStatus& result, UaClientSdk::UaSubscription* subscription, int sid) const;
    // Deletes the server's monitored items of these ids from its live subscription.
    void deleteMonitoredItems(OpcUa_UInt32 serverId, const std::vector<OpcUa_UInt32>& ids, const QStringList& nodes);
    void deleteSubscriptionLater(OpcUa_UInt32 serverId, UaClientSdk::UaSubscription* subscription,
                                 QvelGuiQueue::SessionLife life, bool logged);
    void removeItemRows(const std::vector<int>& descendingRows);
    // Creates the subscription, then the monitored items of the rows that wait for one.
    void ensureMonitored(OpcUa_UInt32 serverId, bool failedToo = true);
    void startSubscription(OpcUa_UInt32 serverId, bool fromAdd, bool modifiesProject);
    void subscriptionMade(OpcUa_UInt32 serverId, quint64 epoch, OpcUa_UInt32 handle, const UaStatus& result,
                          const UaClientSdk::SubscriptionSettings& revised, const std::shared_ptr<Owned>& owned,
                          QvelGuiQueue::SessionLife life, bool fromAdd, bool modifiesProject);
    void startItems(OpcUa_UInt32 serverId, bool modifiesProject, bool failedToo = true);
    void itemsMade(const std::shared_ptr<ItemsCall>& call);
    // False when no row of the server waits for a monitored item; rows whose creation
    // failed only with failedToo.
    bool prepareMonitoredItems(OpcUa_UInt32 serverId, ItemsCall& call, bool failedToo);
    void applyMonitoredItems(ItemsCall& call);
    // The rows of a creation that failed as a whole show the failure, offline.
    void creationFailed(OpcUa_UInt32 serverId, const UaStatus& status);
    // A CreateMonitoredItems without answer: the server may have made the items.
    void lostItemsCall(const ItemsCall& call);
    // A CreateMonitoredItems refused as too large: its rows go again in calls of half its size.
    void refusedItemsCall(const ItemsCall& call);
    void scheduleRetry(OpcUa_UInt32 serverId);
    // Asks the server which items the subscription holds; the rows take up theirs.
    void startCheck(OpcUa_UInt32 serverId);
    void itemsChecked(OpcUa_UInt32 serverId, quint64 epoch, UaClientSdk::UaSubscription* subscription,
                      const std::shared_ptr<QvelHeldItems>& held);
    void forgetLost(OpcUa_UInt32 serverId);
    // A new session: the server's items and its pace are learnt again.
    void freshSession(OpcUa_UInt32 serverId);
    // The server's subscription is gone: its rows wait for new monitored items.
    void subscriptionLost(OpcUa_UInt32 serverId, UaClientSdk::UaSubscription* old, QvelGuiQueue::SessionLife oldLife,
                          OpcUa_UInt32 oldHandle);
    void markRows(OpcUa_UInt32 serverId);
    void takeSubscriptionStatus(OpcUa_UInt32 clientSubscriptionHandle, OpcUa_StatusCode status);
    void takeValues(std::vector<std::pair<OpcUa_UInt32, UaDataValue>>& values);
    void modifyNext(std::shared_ptr<std::vector<std::pair<OpcUa_UInt32, UaClientSdk::UaSubscription*>>> list,
                    std::size_t at);
    void publishingModeNext(std::shared_ptr<std::vector<std::pair<OpcUa_UInt32, UaClientSdk::UaSubscription*>>> list,
                            std::size_t at, bool enabled);
    // Servers with a subscription, in id order.
    std::vector<std::pair<OpcUa_UInt32, UaClientSdk::UaSubscription*>> liveSubscriptions() const;

    // All state is the GUI thread's: SDK threads and steps only post to it.
    QvelApplicationInterface* m_app;
    std::map<OpcUa_UInt32, ServerState> m_servers;
    // Kept until the server leaves, also while the model has no rows of it.
    std::map<OpcUa_UInt32, std::shared_ptr<SessionLink>> m_links;
    std::map<OpcUa_UInt32, QvelDaServerSubscription> m_subscriptions;
    QVector<QvelDaItem> m_items;
    std::map<OpcUa_UInt32, OpcUa_Int32> m_handleMap;
    // Rows added and not yet created; only these leave again on a per-item failure.
    std::set<OpcUa_UInt32> m_newHandles;
    // Rows in a CreateMonitoredItems that has not been answered yet.
    std::set<OpcUa_UInt32> m_inFlight;
    // Rows whose creation failed: they keep the failure shown, whatever a server
    // that made the item anyway still sends for their client handle.
    std::set<OpcUa_UInt32> m_failedHandles;
    // Rows whose creation got no answer, until the server said what it holds.
    std::map<OpcUa_UInt32, LostItem> m_lostHandles;
    // Handles rows had before they were created again: late values for them are dropped.
    std::set<OpcUa_UInt32> m_retiredHandles;
    // The data type of each monitored node, read with the type information in a
    // step, so painting never asks the server.
    struct DataType
    {
        UaNodeId id;
        bool known = false; // of namespace 0, or its definition is at hand
    };
    std::map<std::pair<OpcUa_UInt32, UaNodeId>, DataType> m_dataTypes;
    OpcUa_UInt32 m_nextSubscriptionHandle = 0;
    OpcUa_UInt32 m_nextItemHandle = 0;
    quint64 m_nextEpoch = 0;
    quint64 m_nextRetry = 0;
    UaClientSdk::SubscriptionSettings m_settings;
    bool m_publishingEnabled = false;
    bool m_showUtc = false;
    QString m_timeFormat;
    QString m_dateTimeFormat;
    int m_calls = 0;
    std::vector<std::shared_ptr<Owned>> m_owned;
    // Whether a call's step still runs, for the hand-off at the model's end.
    std::shared_ptr<QvelRunningCalls> m_running;
    // What the session reports to: the model while it lives.
    std::shared_ptr<QvelSubscriptionRelay> m_relay;
    // One call at a time, in the order they were made.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
    QvelCallGuard m_guard;
};
