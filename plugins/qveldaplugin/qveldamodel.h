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
#include <set>
#include <vector>

#include <quenvale/qvelcallqueue.h>

class QvelJobPool;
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

// A server's one subscription; the session owns the object.
struct QvelDaServerSubscription
{
    UaClientSdk::UaSubscription* subscription = nullptr;
    OpcUa_UInt32 clientSubscriptionHandle = 0;
    OpcUa_StatusCode status = 0;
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

signals:
    void opcDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    // One CreateMonitoredItems call: made on the GUI thread, sent on any, its results
    // taken on the GUI thread again, where rows are found by client handle.
    struct ItemsCall
    {
        OpcUa_UInt32 serverId = 0;
        UaClientSdk::UaSubscription* subscription = nullptr;
        std::vector<OpcUa_UInt32> handles; // request order
        UaMonitoredItemCreateRequests requests;
        UaClientSdk::ServiceSettings settings;
        // At most this many requests per call (0: all in one, as the session splits them).
        OpcUa_UInt32 limit = 0;
        UaStatus result;
        UaMonitoredItemCreateResults results;
        // Requests whose results came (all when the result is Good), and the size of
        // the call that failed; the requests after it were not sent.
        std::size_t answered = 0;
        std::size_t failedCall = 0;
        void run();
    };
    // The service calls that replace a subscription whose status turned Bad, or that
    // delete one, on the model's worker; written there, read back on the GUI thread.
    struct Recreation
    {
        OpcUa_UInt32 serverId = 0;
        UaClientSdk::UaSession* session = nullptr;
        UaClientSdk::ServiceSettings settings;
        UaClientSdk::UaSubscription* old = nullptr; // deleted first when set
        UaStatus deleted;
        bool create = false;
        quint64 ticket = 0;
        OpcUa_UInt32 handle = 0;
        UaClientSdk::SubscriptionSettings subscriptionSettings;
        bool publishingEnabled = false;
        UaStatus created;
        UaClientSdk::UaSubscription* subscription = nullptr;
        ItemsCall items;
        bool ran = false;
        void run(UaClientSdk::UaSubscriptionCallback* callback);
    };

    UaClientSdk::UaSession* cachedSession(OpcUa_UInt32 serverId, bool ask);
    UaClientSdk::ServiceSettings serviceSettings();
    QString statusText(OpcUa_StatusCode status) const;
    QString valueText(const UaDataValue& value, const QvelDaItem& item, bool edit) const;
    UaNodeId dataTypeOf(const QvelDaItem& item) const;
    // Removes the server's entry; a default one when none.
    QvelDaServerSubscription takeSubscription(OpcUa_UInt32 serverId);
    void remapHandles(int fromRow);
    std::vector<int> monitoredRows(const QModelIndexList& indexes, OpcUa_UInt32 serverId) const;
    void logDeletion(const UaStatus& status, OpcUa_UInt32 serverId) const;
    void logSubscriptionRequest(OpcUa_UInt32 handle, int sid) const;
    void logSubscriptionCreated(const UaStatus& result, UaClientSdk::UaSubscription* subscription, int sid) const;
    // Deletes the server's monitored items of these ids from its live subscription.
    void deleteMonitoredItems(OpcUa_UInt32 serverId, const std::vector<OpcUa_UInt32>& ids);
    void removeItemRows(const std::vector<int>& descendingRows);
    // False when no row of the server waits for a monitored item.
    bool prepareMonitoredItems(OpcUa_UInt32 serverId, ItemsCall& call);
    void applyMonitoredItems(ItemsCall& call);
    // A CreateMonitoredItems without answer: the server may have made the items.
    void abandonSubscription(const ItemsCall& call);
    void takeSubscriptionStatus(OpcUa_UInt32 clientSubscriptionHandle, OpcUa_StatusCode status);
    void takeValues(std::vector<std::pair<OpcUa_UInt32, UaDataValue>>& values);
    void recreate(OpcUa_UInt32 serverId, OpcUa_UInt32 oldHandle, UaClientSdk::UaSubscription* old);
    QvelJobPool* worker();
    void startRecreation(const std::shared_ptr<Recreation>& job);
    void finishRecreation(const std::shared_ptr<Recreation>& job);
    // Servers with a subscription, in id order.
    std::vector<std::pair<OpcUa_UInt32, UaClientSdk::UaSubscription*>> liveSubscriptions() const;

    // All state is the GUI thread's: SDK threads only post batches to it.
    QvelApplicationInterface* m_app;
    std::map<OpcUa_UInt32, UaClientSdk::UaSession*> m_sessions;
    std::map<OpcUa_UInt32, QvelDaServerSubscription> m_subscriptions;
    QVector<QvelDaItem> m_items;
    std::map<OpcUa_UInt32, OpcUa_Int32> m_handleMap;
    // Rows added for the running creation; only these leave again on a per-item failure.
    std::set<OpcUa_UInt32> m_newHandles;
    // Rows whose creation failed: they keep the failure shown, whatever a server
    // that made the item anyway still sends for their client handle.
    std::set<OpcUa_UInt32> m_failedHandles;
    // Per server, the most requests one CreateMonitoredItems may carry, halved each
    // time one got no answer: a server too slow for a call is not sent it again.
    std::map<OpcUa_UInt32, OpcUa_UInt32> m_createLimits;
    OpcUa_UInt32 m_nextSubscriptionHandle = 0;
    OpcUa_UInt32 m_nextItemHandle = 0;
    UaClientSdk::SubscriptionSettings m_settings;
    bool m_publishingEnabled = false;
    bool m_showUtc = false;
    QString m_timeFormat;
    QString m_dateTimeFormat;
    // The re-creation each server waits for; any other change of its entry drops it.
    std::map<OpcUa_UInt32, quint64> m_recreating;
    quint64 m_nextTicket = 0;
    std::vector<std::shared_ptr<Recreation>> m_recreations; // sent to the worker, not finished
    std::unique_ptr<QvelJobPool> m_worker;
    QvelCallGuard m_guard;
};
