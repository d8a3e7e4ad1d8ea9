#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QVector>

#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelmodelinterface.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uadatavalue.h>
#include <uabase/uanodeid.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class QSocketNotifier;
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
    // A copy taken under the subscription lock.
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

    // SDK threads.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // Runs what the SDK threads handed over; the queued wake-up calls it too.
    void runPosted();

signals:
    void opcDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    UaClientSdk::UaSession* cachedSession(OpcUa_UInt32 serverId, bool ask);
    UaClientSdk::ServiceSettings serviceSettings();
    QString statusText(OpcUa_StatusCode status) const;
    QString valueText(const UaDataValue& value, const QvelDaItem& item, bool edit) const;
    UaNodeId dataTypeOf(const QvelDaItem& item) const;
    // Removes the server's entry under the subscription lock; a default one when none.
    QvelDaServerSubscription takeSubscription(OpcUa_UInt32 serverId);
    void remapHandles(int fromRow);
    std::vector<int> monitoredRows(const QModelIndexList& indexes, OpcUa_UInt32 serverId) const;
    void logDeletion(const UaStatus& status, OpcUa_UInt32 serverId) const;
    // Deletes the server's monitored items of these ids from its live subscription.
    void deleteMonitoredItems(OpcUa_UInt32 serverId, const std::vector<OpcUa_UInt32>& ids);
    void removeItemRows(const std::vector<int>& descendingRows);
    void recreate(OpcUa_UInt32 serverId, OpcUa_UInt32 oldHandle, UaClientSdk::UaSubscription* old);
    void post(std::function<void()> work);
    // Servers with a subscription, in id order, copied under the subscription lock.
    std::vector<std::pair<OpcUa_UInt32, UaClientSdk::UaSubscription*>> liveSubscriptions() const;

    QvelApplicationInterface* m_app;
    std::map<OpcUa_UInt32, UaClientSdk::UaSession*> m_sessions;
    std::map<OpcUa_UInt32, QvelDaServerSubscription> m_subscriptions;
    QVector<QvelDaItem> m_items;
    std::map<OpcUa_UInt32, OpcUa_Int32> m_handleMap;
    // Rows added for the running creation; only these leave again on a per-item failure.
    std::set<OpcUa_UInt32> m_newHandles;
    OpcUa_UInt32 m_nextSubscriptionHandle = 0;
    OpcUa_UInt32 m_nextItemHandle = 0;
    UaClientSdk::SubscriptionSettings m_settings;
    bool m_publishingEnabled = false;
    bool m_showUtc = false;
    QString m_timeFormat;
    // Standard locks: the thread checker cannot see through Debian's Qt.
    mutable std::recursive_mutex m_itemLock;
    mutable std::mutex m_valueLock;
    mutable std::mutex m_subscriptionLock;
    // SDK threads wake the GUI thread through this counter; its notifier runs the queue.
    int m_wakeFd = -1;
    QSocketNotifier* m_wakeNotifier = nullptr;
    std::mutex m_postLock;
    std::vector<std::function<void()>> m_posted;
};
