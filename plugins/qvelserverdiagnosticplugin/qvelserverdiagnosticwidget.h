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
#include <quenvale/qvelcallqueue.h>
#include <quenvale/qveljobpool.h>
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
// the SDK calls on its threads and which only re-emits each value queued.
class QvelServerDiagnosticWidget : public QWidget,
                                   public QvelDocumentWidgetInterface,
                                   public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback)
public:
    // A flow of calls (a page read, a list rebuilt) holds one: it is lost once the view
    // went or a reset, another server or a removed server overtook the flow, which
    // then stops at once and touches nothing more.
    struct Ticket
    {
        QPointer<QvelServerDiagnosticWidget> view;
        unsigned run;
        bool lost() const { return !view || view->m_run != run || view->m_closing; }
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

    // Makes a project server the diagnosed one and reads it; 0xFFFFFFFF: none.
    void showServer(OpcUa_UInt32 serverId);
    // Drops everything that refers to the session; serverId and session stay.
    void resetView();
    // What resetView does, within the flow of ticket: false when it was overtaken.
    bool resetParts(const Ticket& ticket);
    bool showServerFlow(const Ticket& ticket, OpcUa_UInt32 serverId);

    // Roles of the discovery rows: 0 application, 1 endpoint; the description.
    static const int discoveryKindRole = Qt::UserRole + 1;
    static const int discoveryValueRole = Qt::UserRole + 2;

    static void logToApplication(int level, const QString& message, OpcUa_UInt32 serverId, const QString& source);

    // The folder for certificate files of this view alone (mode 0700, removed with
    // the view); empty when it could not be made.
    QString temporaryFolder() const { return tempFolder; }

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
    virtual void sltGetSessions(bool block);
    void sltGetSessions() { sltGetSessions(true); }
    virtual void sltGetSubscriptions(bool block);
    void sltGetSubscriptions() { sltGetSubscriptions(true); }
    void sltRefreshSessions();
    void sltRefreshSubscriptions();
    void sltShowCert();
    void sltSaveCert();

protected:
    // The pages, read by showServer in this order after the diagnostic subscription
    // was attempted; each fills its own trees from session.
    virtual void readDiscoveryResults();
    virtual void readBuildInfo();
    virtual void readDiagnosticsSummary();
    virtual void readServerStatus();
    virtual void readRedundancy();
    virtual void readCapabilities();

    // Keeps the rows live on the diagnostic subscription under fresh client
    // handles; itemIds receives monitored item id -> handle (0 -> 0 for a refused one).
    // The helpers that call services return false when their flow was overtaken
    // meanwhile (see Ticket): the caller returns at once.
    bool monitorItemValues(const QList<UaNodeId>& nodeIds, const QList<QTreeWidgetItem*>& items,
                           QMap<OpcUa_UInt32, OpcUa_UInt32>& itemIds);

    bool createDiagnosticSubscription();
    bool deleteDiagnosticSubscription();
    bool monitorSessionAndSubscriptionCounts();
    bool deleteSessionMonitoredItems();
    bool deleteSubscriptionMonitoredItems();
    // Fixes the tree's height so that every row shows inside its tool box page.
    void fitTreeHeight(QTreeWidget* tree);

    // Values into rows. Column 1 of a row holds the value; a UaEnumDefinition in
    // its user data shows enumeration values by name.
    void setItemValue(QTreeWidgetItem* item, const OpcUa_Variant& value);
    void setItemDataValue(QTreeWidgetItem* item, const OpcUa_DataValue& dataValue);
    // One Read of the nodes' values into the rows of the same index; lists of
    // different length leave the rows as they are.
    bool readItemValues(const QList<UaNodeId>& nodeIds, const QList<QTreeWidgetItem*>& items);
    bool readValues(const QList<UaNodeId>& nodeIds, UaDataValues& values);
    // One node id per path (null where a path has not exactly one target), or an
    // empty list when none resolved. True when they resolved only with browse names
    // of namespace 1, which some servers use for the standard diagnostics.
    bool translateBrowsePaths(const UaNodeId& startNode, const QList<QStringList>& browsePaths,
                              QList<UaNodeId>& nodeIds, OpcUa_UInt16 namespaceIndex = 0);
    // As translateBrowsePaths with path i starting at start node i.
    bool translateBrowsePathsFrom(const QList<UaNodeId>& startNodes, const QList<QStringList>& browsePaths,
                                  QList<UaNodeId>& nodeIds, OpcUa_UInt16 namespaceIndex = 0);
    // One list element per Browse or BrowseNext answer that succeeded, in order.
    bool browseHierarchical(const UaNodeId& nodeId, OpcUa_UInt32 nodeClassMask,
                            QList<UaReferenceDescriptions>& references);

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
    UaClientSdk::UaSubscription* diagnosticSubscription = nullptr;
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

    Ticket ticket() { return Ticket{QPointer<QvelServerDiagnosticWidget>(this), m_run}; }
    // Runs a service call beside the window, which serves its events meanwhile (a
    // reconnect or a stopped server never holds it still). work touches no member;
    // true when the flow of ticket goes on.
    bool serve(const Ticket& ticket, const std::function<void()>& work);

private:
    // The lists' slots, entered by events served during a call, wait for its end:
    // they would rebuild trees the running flow still fills.
    enum Later { LaterSessions = 1, LaterSubscriptions = 2, LaterSessionNode = 4, LaterSubscriptionNode = 8,
                 LaterRefreshSessions = 16, LaterRefreshSubscriptions = 32 };
    bool later(unsigned what);
    void runLater();
    // A new flow overtakes the running one (it stops at its next call's end).
    void overtake();
    int callTimeout() const;
    // Deletes the monitored items of the map from the subscription and forgets their rows.
    bool forgetMonitoredItems(QMap<OpcUa_UInt32, OpcUa_UInt32>& items);
    bool translatePaths(const QList<UaNodeId>& startNodes, const QList<QStringList>& browsePaths,
                        QList<UaNodeId>& nodeIds, OpcUa_UInt16 namespaceIndex);
    QList<QTreeWidget*> pageTrees() const;
    // The session entries of the diagnostics in browse order, the own one marked.
    QList<QTreeWidgetItem*> sessionEntries(bool* goesOn);
    bool showDetails(QTreeWidget* tree, const UaNodeId& node, const QString& prefix, const QStringList& fields,
                     const QString& warning, QMap<OpcUa_UInt32, OpcUa_UInt32>& itemIds);
    // The list entry of a subscription diagnostics variable, or null for another type;
    // sessionId receives the session its value names.
    QTreeWidgetItem* subscriptionItem(const OpcUa_ReferenceDescription& reference, UaNodeId* sessionId,
                                      bool* goesOn);
    // The discovery tree from what the worker gathered.
    void showDiscoveryAnswer(const QvelDiscoveryAnswer& answer);

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QvelCallGuard m_guard;
    unsigned m_run = 0;    // bumped when a flow is overtaken
    int m_serving = 0;     // calls of this view now served beside the window
    unsigned m_later = 0;  // Later flags
    bool m_closing = false;
    // Calls still running beside the window: the destructor waits for them, since one
    // may be making a subscription that reports to this view.
    std::shared_ptr<std::atomic<int>> m_calls = std::make_shared<std::atomic<int>>(0);
    // Subscriptions made by a call whose flow has yet to take them.
    QList<std::shared_ptr<UaClientSdk::UaSubscription*>> m_made;
    unsigned m_discoveryRun = 0; // GUI thread: the refresh whose answer is shown
    // Last: destroyed first, waiting for a running discovery while the rest stands.
    QvelJobPool m_discovery{1, 1};
};
