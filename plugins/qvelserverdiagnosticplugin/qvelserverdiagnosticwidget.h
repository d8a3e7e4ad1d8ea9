#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include <clientsdk/uasessioncallback.h>
#include <quenvale/qvelsubscriptioncallback.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>
#include <quenvale/qvelcallqueue.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uanodeid.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uastructurewrappers.h>

class QMenu;
class QTemporaryDir;
class QTreeWidget;
class QTreeWidgetItem;
class QvelApplicationInterface;
namespace Ui { class ServerDiagnosticDocument; }
struct QvelDiscoveryAnswer;
namespace UaClientSdk {
class UaSession;
class UaSubscription;
} // namespace UaClientSdk

Q_DECLARE_METATYPE(UaDataValue)
Q_DECLARE_METATYPE(UaByteString)
Q_DECLARE_METATYPE(UaApplicationDescription)
Q_DECLARE_METATYPE(UaEndpointDescription)

// The "Server Diagnostics View": for the server chosen in its selector it reads the
// standard diagnostic information once and keeps the diagnostic variables live
// through a subscription of its own. GUI thread only, except dataChange, which
// the SDK calls on its threads (through a relay the view detaches as it goes) and
// which only re-emits each value queued. What the view asks of its server runs as
// flows, one after another: no call of it waits, and its destructor leaves the
// deletion of its subscription to a step of its own.
class QvelServerDiagnosticWidget : public QWidget,
                                   public QvelDocumentWidgetInterface,
                                   public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback)
public:
    // What a flow's step needs of the view, copied on the GUI thread: the step's
    // services touch nothing else.
    struct Calls
    {
        UaClientSdk::UaSession* session = nullptr;
        QvelGuiQueue::Kept<UaClientSdk::UaSubscription> subscription;
        int callTimeout = 0;
        // BrowseNext calls of one browse before an open point is released.
        int browseLimit = 0;
        // Set once the flow was overtaken or the view went: no further call is made.
        std::shared_ptr<std::atomic<bool>> stop;
        bool stopped() const { return stop && stop->load(); }
    };

    explicit QvelServerDiagnosticWidget(QvelApplicationInterface* appInterface, QWidget* parent = nullptr);
    ~QvelServerDiagnosticWidget() override;

    virtual void setCurrentServer(OpcUa_UInt32 serverId);
    virtual void serverStatusChanged(OpcUa_UInt32 serverId, QvelConnectionStatus status,
                                     const NamespaceMap& namespaceMap);
    virtual void serverRemoved(OpcUa_UInt32 serverId);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The view keeps nothing in the project.
    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // Makes a project server the diagnosed one and reads it; 0xFFFFFFFF: none. A
    // reading under way is overtaken: it stops at its next answer.
    void showServer(OpcUa_UInt32 serverId);
    // Drops everything that refers to the session; serverId and session stay.
    void resetView();
    // Calls of the view are under way or waiting.
    bool busy() const { return m_flows.busy(); }

    // Roles of the discovery rows: 0 application, 1 endpoint; the description.
    static const int discoveryKindRole = Qt::UserRole + 1;
    static const int discoveryValueRole = Qt::UserRole + 2;

    static void logToApplication(int level, const QString& message, OpcUa_UInt32 serverId, const QString& source);

    // The folder for certificate files of this view alone (mode 0700, removed with
    // the view); empty when it could not be made.
    QString temporaryFolder() const { return tempFolder; }

    // A step's services, on the step's thread (the GUI thread only for a caller that
    // does nothing else meanwhile). One Read of the nodes' values.
    static UaStatus readNodeValues(const Calls& calls, const QList<UaNodeId>& nodeIds, UaDataValues& values);
    // One node id per path (null where a path has not exactly one target), or an
    // empty list when none resolved. True when they resolved only with browse names
    // of namespace 1, which some servers use for the standard diagnostics.
    static bool translateBrowsePaths(const Calls& calls, const UaNodeId& startNode,
                                     const QList<QStringList>& browsePaths, QList<UaNodeId>& nodeIds,
                                     OpcUa_UInt16 namespaceIndex = 0);
    // As translateBrowsePaths with path i starting at start node i.
    static bool translateBrowsePathsFrom(const Calls& calls, const QList<UaNodeId>& startNodes,
                                         const QList<QStringList>& browsePaths, QList<UaNodeId>& nodeIds,
                                         OpcUa_UInt16 namespaceIndex = 0);
    // One list element per Browse or BrowseNext answer that succeeded, in order.
    static void browseHierarchical(const Calls& calls, const UaNodeId& nodeId, OpcUa_UInt32 nodeClassMask,
                                   QList<UaReferenceDescriptions>& references);

signals:
    void sigDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value);
    void sigSessionStatusChanged(uint serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);

public slots:
    void sltComboBoxChanged();
    void sltDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value);
    void sltSessionStatusChanged(uint serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    void sltCurrentDiscoveryNodeChanged(QTreeWidgetItem* current);
    void sltCurrentSessionNodeChanged(QTreeWidgetItem* current);
    void sltCurrentSubscriptionNodeChanged(QTreeWidgetItem* current);
    // The session and subscription lists; block keeps the lists' selection signals
    // quiet while they are rebuilt.
    void sltGetSessions(bool block);
    void sltGetSessions() { sltGetSessions(true); }
    void sltGetSubscriptions(bool block);
    void sltGetSubscriptions() { sltGetSubscriptions(true); }
    void sltRefreshSessions();
    void sltRefreshSubscriptions();
    void sltShowCert();
    void sltSaveCert();

protected:
    using Then = std::function<void()>;

    // The pages, read by showServer in this order after the diagnostic subscription
    // was attempted; each fills its own trees from session as steps of flow, then
    // goes on with then. A flow overtaken meanwhile ends where it is.
    virtual void readDiscoveryResults();
    virtual void readBuildInfo(QvelFlow& flow, Then then);
    virtual void readDiagnosticsSummary(QvelFlow& flow, Then then);
    virtual void readServerStatus(QvelFlow& flow, Then then);
    virtual void readRedundancy(QvelFlow& flow, Then then);
    virtual void readCapabilities(QvelFlow& flow, Then then);
    // The session and subscription lists, as steps of flow.
    virtual void readSessions(QvelFlow& flow, bool block, Then then);
    virtual void readSubscriptions(QvelFlow& flow, bool block, Then then);

    // Keeps the rows live on the diagnostic subscription under fresh client
    // handles; itemIds receives monitored item id -> handle (0 -> 0 for a refused one).
    void monitorItemValues(QvelFlow& flow, const QList<UaNodeId>& nodeIds, const QList<QTreeWidgetItem*>& items,
                           QMap<OpcUa_UInt32, OpcUa_UInt32>* itemIds, Then then);

    void createDiagnosticSubscription(QvelFlow& flow, Then then);
    void deleteDiagnosticSubscription(QvelFlow& flow, Then then);
    void monitorSessionAndSubscriptionCounts(QvelFlow& flow, Then then);
    void deleteSessionMonitoredItems(QvelFlow& flow, Then then);
    void deleteSubscriptionMonitoredItems(QvelFlow& flow, Then then);
    // Fixes the tree's height so that every row shows inside its tool box page.
    void fitTreeHeight(QTreeWidget* tree);

    // Values into rows. Column 1 of a row holds the value; a UaEnumDefinition in
    // its user data shows enumeration values by name.
    void setItemValue(QTreeWidgetItem* item, const OpcUa_Variant& value);
    void setItemDataValue(QTreeWidgetItem* item, const OpcUa_DataValue& dataValue);
    // One Read of the nodes' values into the rows of the same index, as a step of
    // flow; lists of different length leave the rows as they are.
    void readItemValues(QvelFlow& flow, const QList<UaNodeId>& nodeIds, const QList<QTreeWidgetItem*>& items,
                        Then then);
    // What such a Read answered, into the rows.
    void showItemValues(const QList<UaNodeId>& nodeIds, const QList<QTreeWidgetItem*>& items, const UaStatus& status,
                        const UaDataValues& values);
    // What the view's steps use now.
    Calls stepCalls() const;

    // Rows of structures, without parent: the caller takes them.
    QList<QTreeWidgetItem*> userTokenPolicyItems(const UaUserTokenPolicy& policy);
    QList<QTreeWidgetItem*> identityMappingRuleItems(const UaIdentityMappingRuleType& rule);
    QList<QTreeWidgetItem*> endpointTypeItems(const UaEndpointType& endpoint);
    // With compare, the fields that differ from it are marked.
    QList<QTreeWidgetItem*> applicationDescriptionItems(const UaApplicationDescription& description,
                                                        const UaApplicationDescription* compare = nullptr);
    QList<QTreeWidgetItem*> endpointDescriptionItems(const UaEndpointDescription& endpoint,
                                                     const UaApplicationDescription& findServersDescription);

    std::unique_ptr<Ui::ServerDiagnosticDocument> ui;
    QvelApplicationInterface* appInterface;
    OpcUa_UInt32 serverId = 0xFFFFFFFF;
    // Not owned: the program deletes it after serverRemoved, which drops it here.
    UaClientSdk::UaSession* session = nullptr;
    // The session owns the object, which its disconnect deletes: kept with the session's
    // life it came from, and called through only within a use of that life.
    QvelGuiQueue::Kept<UaClientSdk::UaSubscription> diagnosticSubscription;
    QMap<OpcUa_UInt32, QTreeWidgetItem*> itemsByHandle;
    OpcUa_UInt32 nextClientHandle = 1;
    // Monitored item id to client handle of the live rows of the detail trees.
    QMap<OpcUa_UInt32, OpcUa_UInt32> sessionDiagnosticsItemIds;
    QMap<OpcUa_UInt32, OpcUa_UInt32> sessionSecurityItemIds;
    QMap<OpcUa_UInt32, OpcUa_UInt32> subscriptionDiagnosticsItemIds;
    // 0: not monitored.
    OpcUa_UInt32 sessionCountHandle = 0;
    OpcUa_UInt32 subscriptionCountHandle = 0;
    QMenu* certificateMenu = nullptr;
    QString tempFolder;

private:

    // The lists' slots, entered while a flow of the view runs, wait for its end:
    // they would rebuild trees the running flow still fills.
    enum Later { LaterSessions = 1, LaterSubscriptions = 2, LaterSessionNode = 4, LaterSubscriptionNode = 8,
                 LaterRefreshSessions = 16, LaterRefreshSubscriptions = 32 };
    bool later(unsigned what);
    void runLater();
    // Starts a flow of the view; the slots that waited run once the flows ended.
    void startFlow(std::function<void(QvelFlow&)> begin);
    // A new flow overtakes the running one: it stops at its next answer, the values of
    // its rows are no more taken, and a subscription it made goes.
    void overtake();
    void showServerFlow(QvelFlow& flow, OpcUa_UInt32 serverId);
    // What resetView does, as steps of flow.
    void resetParts(QvelFlow& flow, Then then);
    int callTimeout() const;
    // Deletes the monitored items of the map from the subscription and forgets their rows.
    void forgetMonitoredItems(QvelFlow& flow, QMap<OpcUa_UInt32, OpcUa_UInt32>* items, Then then);
    QList<QTreeWidget*> pageTrees() const;
    // The session entries of the diagnostics in browse order, the own one marked.
    QList<QTreeWidgetItem*> sessionEntries(const QList<UaReferenceDescriptions>& references) const;
    void showDetails(QvelFlow& flow, QTreeWidget* tree, const UaNodeId& node, const QString& prefix,
                     const QStringList& fields, const QString& warning, QMap<OpcUa_UInt32, OpcUa_UInt32>* itemIds,
                     Then then);
    // The discovery tree from what the step gathered.
    void showDiscoveryAnswer(const QvelDiscoveryAnswer& answer);

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QvelCallGuard m_guard;
    unsigned m_later = 0;  // Later flags
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<QvelSubscriptionRelay> m_relay;
    unsigned m_discoveryRun = 0; // GUI thread: the refresh whose answer is shown
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
};
