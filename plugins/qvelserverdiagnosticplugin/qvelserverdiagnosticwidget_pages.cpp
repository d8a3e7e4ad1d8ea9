// The pages of the view: discovery results and endpoints, server information,
// sessions and subscriptions, and the certificate actions. Each reader fills its
// own trees from session with the helpers of the values file.
#include "qvelserverdiagnosticwidget.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTemporaryFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <clientsdk/uadiscovery.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/jobs/qvelsteppool.h>
#include <quenvale/qveltoolbox.h>
#include <quenvale/qvelvariantmodel.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uastatuscode.h>

#include "qvelserverdiagnostictext.h"
#include "ui_qvelserverdiagnosticwidget.h"

using namespace UaClientSdk;
using qvelserverdiagnostic::isGood;
using qvelserverdiagnostic::text;

namespace {

const double SamplingInterval = 100.0;
const char* const PolicyPrefix = "http://opcfoundation.org/UA/SecurityPolicy#";


QString source()
{
    return QCoreApplication::translate("General", "ServerDiagnostic Plugin");
}

struct Row
{
    const char* name;
    OpcUa_UInt32 id;
};

// A page's rows in table order: value rows into nodes and items, all into top.
void addRows(const std::initializer_list<Row>& rows, QTreeWidgetItem* parent, QList<UaNodeId>& nodes,
             QList<QTreeWidgetItem*>& items, QList<QTreeWidgetItem*>& top)
{
    for (const Row& r : rows) {
        QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent, QStringList(QLatin1String(r.name)))
                                       : new QTreeWidgetItem(QStringList(QLatin1String(r.name)));
        if (!parent)
            top << item;
        if (r.id) {
            nodes << UaNodeId(r.id, 0);
            items << item;
        }
    }
}

const std::initializer_list<Row> buildInfoRows = {
    {"ProductUri", OpcUaId_Server_ServerStatus_BuildInfo_ProductUri},
    {"ManufacturerName", OpcUaId_Server_ServerStatus_BuildInfo_ManufacturerName},
    {"ProductName", OpcUaId_Server_ServerStatus_BuildInfo_ProductName},
    {"SoftwareVersion", OpcUaId_Server_ServerStatus_BuildInfo_SoftwareVersion},
    {"BuildNumber", OpcUaId_Server_ServerStatus_BuildInfo_BuildNumber},
    {"BuildDate", OpcUaId_Server_ServerStatus_BuildInfo_BuildDate}};

void setEnumDefinition(QTreeWidgetItem* item, const UaEnumDefinition& definition)
{
    item->setData(1, Qt::UserRole, QVariant::fromValue(definition));
}

void finishPage(QTreeWidget* tree, const QList<QTreeWidgetItem*>& top)
{
    tree->addTopLevelItems(top);
    tree->expandAll();
    tree->resizeColumnToContents(0);
}

QTreeWidgetItem* groupChild(QTreeWidgetItem* group, int index, const OpcUa_ReferenceDescription& reference)
{
    return new QTreeWidgetItem(group, QStringList{QStringLiteral("[%1]").arg(index), text(reference.DisplayName.Text)});
}

const QStringList sessionFields = {
    "SessionId", "SessionName", "ClientDescription", "ServerUri", "EndpointUrl", "LocaleIds",
    "MaxResponseMessageSize", "ActualSessionTimeout", "ClientConnectionTime", "ClientLastContactTime",
    "CurrentSubscriptionsCount", "CurrentMonitoredItemsCount", "CurrentPublishRequestsInQueue", "TotalRequestCount",
    "UnauthorizedRequestCount", "ReadCount", "HistoryReadCount", "WriteCount", "HistoryUpdateCount", "CallCount",
    "CreateMonitoredItemsCount", "ModifyMonitoredItemsCount", "SetMonitoringModeCount", "SetTriggeringCount",
    "DeleteMonitoredItemsCount", "CreateSubscriptionCount", "ModifySubscriptionCount", "SetPublishingModeCount",
    "PublishCount", "RepublishCount", "TransferSubscriptionsCount", "DeleteSubscriptionsCount", "AddNodesCount",
    "AddReferencesCount", "DeleteNodesCount", "DeleteReferencesCount", "BrowseCount", "BrowseNextCount",
    "TranslateBrowsePathsToNodeIdsCount", "QueryFirstCount", "QueryNextCount", "RegisterNodesCount",
    "UnregisterNodesCount"};

const QStringList sessionSecurityFields = {
    "SessionId", "ClientUserIdOfSession", "ClientUserIdHistory", "AuthenticationMechanism", "Encoding",
    "TransportProtocol", "SecurityMode", "SecurityPolicyUri", "ClientCertificate"};

const QStringList subscriptionFields = {
    "SessionId", "SubscriptionId", "Priority", "PublishingInterval", "MaxKeepAliveCount", "MaxLifetimeCount",
    "MaxNotificationsPerPublish", "PublishingEnabled", "ModifyCount", "EnableCount", "DisableCount",
    "RepublishRequestCount", "RepublishMessageRequestCount", "RepublishMessageCount", "TransferRequestCount",
    "TransferredToAltClientCount", "TransferredToSameClientCount", "PublishRequestCount",
    "DataChangeNotificationsCount", "EventNotificationsCount", "NotificationsCount", "LatePublishRequestCount",
    "CurrentKeepAliveCount", "CurrentLifetimeCount", "UnacknowledgedMessageCount", "DiscardedMessageCount",
    "MonitoredItemCount", "DisabledMonitoredItemCount", "MonitoringQueueOverflowCount", "NextSequenceNumber",
    "EventQueueOverflowCount"};

QString endpointText(const UaEndpointDescription& endpoint)
{
    QString policy = text(endpoint.getSecurityPolicyUri());
    policy.remove(QLatin1String(PolicyPrefix));
    QString mode;
    switch (endpoint.getSecurityMode()) {
    case OpcUa_MessageSecurityMode_None:
        mode = QStringLiteral("None");
        break;
    case OpcUa_MessageSecurityMode_Sign:
        mode = QStringLiteral("Sign");
        break;
    case OpcUa_MessageSecurityMode_SignAndEncrypt:
        mode = QStringLiteral("Sign & Encrypt");
        break;
    default:
        mode = QStringLiteral("Invalid");
        break;
    }
    const QString profile = text(endpoint.getTransportProfileUri()).section(QLatin1Char('/'), -1);
    return QStringLiteral("%1 - %2 (%3)").arg(policy, mode, profile);
}

QString endpointIcon(const UaEndpointDescription& endpoint)
{
    const QString policy = text(endpoint.getSecurityPolicyUri());
    const OpcUa_MessageSecurityMode mode = endpoint.getSecurityMode();
    if (policy == QLatin1String(PolicyPrefix) + QLatin1String("None"))
        return QStringLiteral(":/brimlet/images/unencrypted.png");
    const bool deprecated = policy == QLatin1String(PolicyPrefix) + QLatin1String("Basic128Rsa15") ||
                            policy == QLatin1String(PolicyPrefix) + QLatin1String("Basic256");
    if (mode == OpcUa_MessageSecurityMode_Sign)
        return deprecated ? QStringLiteral(":/brimlet/images/signed_deprecated.png")
                          : QStringLiteral(":/brimlet/images/signed.png");
    if (mode == OpcUa_MessageSecurityMode_SignAndEncrypt)
        return deprecated ? QStringLiteral(":/brimlet/images/encrypted_deprecated.png")
                          : QStringLiteral(":/brimlet/images/encrypted.png");
    return QString();
}

// The certificate of the current details row, or an empty one.
UaByteString currentCertificate(QTreeWidget* tree)
{
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return UaByteString();
    const QVariant data = item->data(0, Qt::UserRole);
    if (data.userType() != qMetaTypeId<UaByteString>())
        return UaByteString();
    return data.value<UaByteString>();
}

QByteArray certificateBytes(const UaByteString& certificate)
{
    if (certificate.length() <= 0 || !certificate.data())
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(certificate.data()), certificate.length());
}

// Rows not yet in a tree, owned by the flow that fills them: a flow dropped on the way
// deletes them.
struct PendingRows
{
    QList<QTreeWidgetItem*> top;
    PendingRows() = default;
    PendingRows(const PendingRows&) = delete;
    PendingRows& operator=(const PendingRows&) = delete;
    ~PendingRows() { qDeleteAll(top); }
    QList<QTreeWidgetItem*> take() { return std::exchange(top, {}); }
};

// A list's selection signals kept quiet while its flow rebuilds it: again on at the
// end, also when the flow is dropped.
class QuietTree
{
public:
    QuietTree(QTreeWidget* tree, bool quiet) : m_tree(tree), m_quiet(quiet)
    {
        if (m_quiet)
            tree->blockSignals(true);
    }
    QuietTree(const QuietTree&) = delete;
    QuietTree& operator=(const QuietTree&) = delete;
    ~QuietTree() { end(); }
    void end()
    {
        if (m_quiet && m_tree)
            m_tree->blockSignals(false);
        m_quiet = false;
    }

private:
    QPointer<QTreeWidget> m_tree;
    bool m_quiet;
};

// One variable below a subscription diagnostics array, as a step read it.
struct SubscriptionRead
{
    UaNodeId node;
    QString displayName;
    bool wrongType = false; // a SubscriptionDiagnosticsDataType where the object type belongs
    UaDataValues values;
};

// What the subscription list's step gathered: the sessions, per session its array's
// variables, and without any of those the server-wide array's.
struct SubscriptionsAnswer
{
    struct Session
    {
        UaNodeId node;
        bool retried = false;
        QList<SubscriptionRead> reads;
    };
    QList<UaReferenceDescriptions> sessions;
    QList<Session> perSession;
    bool serverWide = false;
    QList<SubscriptionRead> serverWideReads;
};

// Step thread: a subscription diagnostics variable read when its type is one; false for another type.
bool readSubscriptionVariable(const QvelServerDiagnosticWidget::Calls& calls,
                              const OpcUa_ReferenceDescription& reference, SubscriptionRead& read)
{
    const UaNodeId type(reference.TypeDefinition.NodeId);
    read.node = UaNodeId(reference.NodeId.NodeId);
    read.displayName = text(reference.DisplayName.Text);
    read.wrongType = type == UaNodeId(OpcUaId_SubscriptionDiagnosticsDataType, 0);
    if (!read.wrongType && !(type == UaNodeId(OpcUaId_SubscriptionDiagnosticsType, 0)))
        return false;
    QvelServerDiagnosticWidget::readNodeValues(calls, {read.node}, read.values);
    return true;
}

} // namespace

void QvelServerDiagnosticWidget::monitorItemValues(QvelFlow& flow, const QList<UaNodeId>& nodeIds,
                                                   const QList<QTreeWidgetItem*>& items,
                                                   QMap<OpcUa_UInt32, OpcUa_UInt32>* itemIds, Then then)
{
    if (nodeIds.isEmpty()) {
        for (QTreeWidgetItem* item : items) {
            item->setText(1, tr("N/A"));
            item->setForeground(1, QBrush(QColor(QStringLiteral("darkorange"))));
            item->setToolTip(1, tr("Node does not exist"));
        }
        return then();
    }
    if (itemIds)
        itemIds->clear();
    // Rows and nodes belong together by index.
    if (!diagnosticSubscription || nodeIds.size() != items.size())
        return then();
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaMonitoredItemCreateRequests requests;
    requests.create(OpcUa_UInt32(nodeIds.size()));
    for (int i = 0; i < nodeIds.size(); ++i) {
        OpcUa_MonitoredItemCreateRequest& request = requests[OpcUa_UInt32(i)];
        nodeIds[i].copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        request.MonitoringMode = OpcUa_MonitoringMode_Reporting;
        request.RequestedParameters.ClientHandle = nextClientHandle++;
        request.RequestedParameters.SamplingInterval = SamplingInterval;
        request.RequestedParameters.QueueSize = 0;
        request.RequestedParameters.DiscardOldest = OpcUa_True;
        itemsByHandle.insert(request.RequestedParameters.ClientHandle, items[i]);
    }
    auto results = std::make_shared<UaMonitoredItemCreateResults>();
    auto status = std::make_shared<UaStatus>();
    const QvelGuiQueue::Kept<UaSubscription> subscription = diagnosticSubscription;
    flow.step([subscription, service, requests, results, status]() mutable {
            QvelGuiQueue::useKept(subscription, [&](UaSubscription* own) {
                *status = own->createMonitoredItems(service, OpcUa_TimestampsToReturn_Neither, requests, *results);
            });
        },
        [this, items, itemIds, requests, results, status, then] {
            if (!status->isGood() || results->length() != requests.length())
                return then();
            for (int i = 0; i < items.size(); ++i) {
                const OpcUa_MonitoredItemCreateResult& result = (*results)[OpcUa_UInt32(i)];
                if (OpcUa_IsBad(result.StatusCode)) {
                    QTreeWidgetItem* item = items[i];
                    if (item->data(1, Qt::DisplayRole).isNull())
                        item->setText(1, tr("N/A"));
                    item->setForeground(1, QBrush(QColor(QStringLiteral("darkorange"))));
                    item->setToolTip(1, tr("Could not subscribe to item (%1)")
                                            .arg(text(UaStatusCode(result.StatusCode).toString())));
                    if (itemIds)
                        itemIds->insert(0, 0);
                } else if (itemIds) {
                    itemIds->insert(result.MonitoredItemId, requests[OpcUa_UInt32(i)].RequestedParameters.ClientHandle);
                }
            }
            then();
        });
}

void QvelServerDiagnosticWidget::readBuildInfo(QvelFlow& flow, Then then)
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items;
    auto rows = std::make_shared<PendingRows>();
    addRows(buildInfoRows, nullptr, nodes, items, rows->top);
    readItemValues(flow, nodes, items, [this, rows, then] {
        finishPage(ui->treeWidget_buildInfo, rows->take());
        then();
    });
}

void QvelServerDiagnosticWidget::readDiagnosticsSummary(QvelFlow& flow, Then then)
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items;
    auto rows = std::make_shared<PendingRows>();
    QList<QTreeWidgetItem*>& top = rows->top;
    addRows({{"ServerViewCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_ServerViewCount},
             {"CurrentSessionCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSessionCount},
             {"CumulatedSessionCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CumulatedSessionCount},
             {"SecurityRejectedSessionCount",
              OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_SecurityRejectedSessionCount},
             {"RejectedSessionCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_RejectedSessionCount},
             {"SessionTimeoutCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_SessionTimeoutCount},
             {"SessionAbortCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_SessionAbortCount},
             {"PublishingIntervalCount",
              OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_PublishingIntervalCount},
             {"CurrentSubscriptionCount",
              OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSubscriptionCount},
             {"CumulatedSubscriptionCount",
              OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CumulatedSubscriptionCount},
             {"SecurityRejectedRequestsCount",
              OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_SecurityRejectedRequestsCount},
             {"RejectedRequestsCount", OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_RejectedRequestsCount}},
            nullptr, nodes, items, top);
    readItemValues(flow, nodes, items, [this, flow, nodes, items, rows, then]() mutable {
        monitorItemValues(flow, nodes, items, nullptr, [this, rows, then] {
            finishPage(ui->treeWidget_serverDiagnostics, rows->take());
            then();
        });
    });
}

void QvelServerDiagnosticWidget::readServerStatus(QvelFlow& flow, Then then)
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items;
    auto rows = std::make_shared<PendingRows>();
    QList<QTreeWidgetItem*>& top = rows->top;
    addRows({{"StartTime", OpcUaId_Server_ServerStatus_StartTime},
             {"CurrentTime", OpcUaId_Server_ServerStatus_CurrentTime},
             {"State", OpcUaId_Server_ServerStatus_State}},
            nullptr, nodes, items, top);
    setEnumDefinition(items.last(), session->enumDefinition(UaNodeId(OpcUaId_ServerState, 0)));
    addRows({{"BuildInfo", 0}}, nullptr, nodes, items, top);
    addRows(buildInfoRows, top.last(), nodes, items, top);
    addRows({{"SecondsTillShutdown", OpcUaId_Server_ServerStatus_SecondsTillShutdown},
             {"ShutdownReason", OpcUaId_Server_ServerStatus_ShutdownReason}},
            nullptr, nodes, items, top);
    readItemValues(flow, nodes, items, [this, flow, nodes, items, rows, then]() mutable {
        monitorItemValues(flow, nodes, items, nullptr, [this, rows, then] {
            finishPage(ui->treeWidget_serverStatus, rows->take());
            then();
        });
    });
}

void QvelServerDiagnosticWidget::readRedundancy(QvelFlow& flow, Then then)
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items;
    auto rows = std::make_shared<PendingRows>();
    QList<QTreeWidgetItem*>& top = rows->top;
    addRows({{"RedundancySupport", OpcUaId_Server_ServerRedundancy_RedundancySupport}}, nullptr, nodes, items, top);
    setEnumDefinition(items.last(), session->enumDefinition(UaNodeId(OpcUaId_RedundancySupport, 0)));
    addRows({{"CurrentServerId", 11312}, {"RedundantServerArray", 11313}, {"ServerUriArray", 11314}}, nullptr, nodes,
            items, top);
    readItemValues(flow, nodes, items, [this, rows, then] {
        finishPage(ui->treeWidget_serverRedundancy, rows->take());
        then();
    });
}

void QvelServerDiagnosticWidget::readCapabilities(QvelFlow& flow, Then then)
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items;
    auto rows = std::make_shared<PendingRows>();
    QList<QTreeWidgetItem*>& top = rows->top;
    addRows({{"ServerProfileArray", 2269},
             {"LocaleIdArray", 2271},
             {"MinSupportedSampleRate", 2272},
             {"MaxBrowseContinuationPoints", 2735},
             {"MaxQueryContinuationPoints", 2736},
             {"MaxHistoryContinuationPoints", 2737},
             {"SoftwareCertificates", 3704},
             {"MaxArrayLength", 11702},
             {"MaxStringLength", 11703},
             {"MaxByteStringLength", 12911},
             {"OperationLimits", 0}},
            nullptr, nodes, items, top);
    addRows({{"MaxNodesPerRead", 11705},
             {"MaxNodesPerHistoryReadData", 12165},
             {"MaxNodesPerHistoryReadEvents", 12166},
             {"MaxNodesPerWrite", 11707},
             {"MaxNodesPerHistoryUpdateData", 12167},
             {"MaxNodesPerHistoryUpdateEvents", 12168},
             {"MaxNodesPerMethodCall", 11709},
             {"MaxNodesPerBrowse", 11710},
             {"MaxNodesPerRegisterNodes", 11711},
             {"MaxNodesPerTranslateBrowsePathsToNodeIds", 11712},
             {"MaxNodesPerNodeManagement", 11713},
             {"MaxMonitoredItemsPerCall", 11714}},
            top.last(), nodes, items, top);

    // The browsed groups: one child per object found, each with its sub-rows read
    // through browse paths from the child; the targets join the page's one Read. The
    // step makes every call in the order they had when each waited for the one before.
    struct Group
    {
        const char* name;
        OpcUa_UInt32 start;
        QStringList subRows;
        QString warning;
        QList<UaReferenceDescriptions> references;
        QList<UaNodeId> targets;
        bool retried = false;
    };
    struct Answer
    {
        QList<Group> groups;
        QList<UaNodeId> nodes;
        bool read = false;
        UaStatus status;
        UaDataValues values;
    };
    auto answer = std::make_shared<Answer>();
    answer->groups = {
        {"ModellingRules", OpcUaId_Server_ServerCapabilities_ModellingRules, {QStringLiteral("NamingRule")},
         tr("The BrowsePath's NamespaceIndex of the childs of the ModellingRule nodes is wrong, should be 0 instead "
            "of 1"),
         {}, {}, false},
        {"AggregateFunctions", OpcUaId_Server_ServerCapabilities_AggregateFunctions, {}, QString(), {}, {}, false},
        {"RoleSet", 15606,
         {QStringLiteral("Identities"), QStringLiteral("ApplicationsExclude"), QStringLiteral("Applications"),
          QStringLiteral("EndpointsExclude"), QStringLiteral("Endpoints")},
         tr("The BrowsePath's NamespaceIndex of the childs of the RoleSet nodes is wrong, should be 0 instead of 1"),
         {}, {}, false}};
    answer->nodes = nodes;
    const int pageRows = items.size();
    const Calls calls = stepCalls();
    flow.step([calls, answer, pageRows] {
            int rowsRead = pageRows;
            for (Group& group : answer->groups) {
                if (calls.stopped())
                    return;
                browseHierarchical(calls, UaNodeId(group.start, 0), OpcUa_NodeClass_Object, group.references);
                if (group.subRows.isEmpty())
                    continue;
                QList<UaNodeId> startNodes;
                QList<QStringList> paths;
                for (const UaReferenceDescriptions& found : group.references) {
                    for (OpcUa_UInt32 i = 0; i < found.length(); ++i) {
                        for (const QString& subRow : group.subRows) {
                            startNodes << UaNodeId(found[i].NodeId.NodeId);
                            paths << QStringList(subRow);
                        }
                    }
                }
                if (calls.stopped())
                    return;
                group.retried = translateBrowsePathsFrom(calls, startNodes, paths, group.targets, 0);
                if (!group.targets.isEmpty()) {
                    answer->nodes << group.targets;
                    rowsRead += startNodes.size();
                }
            }
            // Rows and nodes belong together by index.
            if (calls.stopped() || !calls.session || answer->nodes.isEmpty() || answer->nodes.size() != rowsRead)
                return;
            answer->read = true;
            answer->status = readNodeValues(calls, answer->nodes, answer->values);
        },
        [this, rows, items, answer, then] {
            const UaEnumDefinition namingRule =
                session ? session->enumDefinition(UaNodeId(OpcUaId_NamingRuleType, 0)) : UaEnumDefinition();
            QList<QTreeWidgetItem*> read = items;
            for (const Group& group : answer->groups) {
                QTreeWidgetItem* row = new QTreeWidgetItem(QStringList(QLatin1String(group.name)));
                rows->top << row;
                int index = 0;
                QList<QTreeWidgetItem*> pending;
                for (const UaReferenceDescriptions& found : group.references) {
                    for (OpcUa_UInt32 i = 0; i < found.length(); ++i) {
                        QTreeWidgetItem* child = groupChild(row, index++, found[i]);
                        for (const QString& subRow : group.subRows) {
                            QTreeWidgetItem* sub = new QTreeWidgetItem(child, QStringList(subRow));
                            if (subRow == QLatin1String("NamingRule"))
                                setEnumDefinition(sub, namingRule);
                            pending << sub;
                        }
                    }
                }
                row->setText(0, row->text(0) + QStringLiteral("[%1]").arg(index));
                if (group.subRows.isEmpty())
                    continue;
                if (group.retried)
                    logToApplication(QvelLogLevel::Warning, group.warning, serverId, source());
                if (!group.targets.isEmpty())
                    read << pending;
            }
            if (answer->nodes.isEmpty()) {
                showItemValues(answer->nodes, read, UaStatus(), UaDataValues());
            } else if (answer->read) {
                showItemValues(answer->nodes, read, answer->status, answer->values);
            }
            finishPage(ui->treeWidget_serverCapabilities, rows->take());
            then();
        });
}

namespace {

// At most this many discovery URLs are asked for their endpoints: each GetEndpoints
// can take up to the call timeout twice, and a server may announce any number.
const int kMaxDiscoveryUrls = 16;

} // namespace

// What the discovery services answered, gathered on a worker.
struct QvelDiscoveryAnswer
{
    struct Row
    {
        UaApplicationDescription application;
        QString discoveryUrl;
        QString replacedHost; // not empty: GetEndpoints was tried again with the session's host
        bool answered = false;
        UaEndpointDescriptions endpoints;
    };
    bool found = false;
    std::vector<Row> rows;
    int announced = 0; // discovery URLs announced, asked or not
};

namespace {

// FindServers on the session's URL and GetEndpoints on the discovery URLs found, on
// a step thread.
QvelDiscoveryAnswer discover(const QString& url, int callTimeout)
{
    QvelDiscoveryAnswer answer;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout);
    const ClientSecurityInfo security;
    UaDiscovery discovery;
    UaApplicationDescriptions applications;
    answer.found = discovery.findServers(service, UaString(url.toUtf8().constData()), security, applications).isGood();
    for (OpcUa_UInt32 i = 0; answer.found && i < applications.length(); ++i) {
        const UaApplicationDescription application(applications[i]);
        UaStringArray urls;
        application.getDiscoveryUrls(urls);
        for (OpcUa_UInt32 k = 0; k < urls.length(); ++k) {
            ++answer.announced;
            if (answer.rows.size() >= std::size_t(kMaxDiscoveryUrls))
                continue;
            QvelDiscoveryAnswer::Row row;
            row.application = application;
            row.discoveryUrl = text(urls[k]);
            answer.rows.push_back(row);
        }
    }
    const QString sessionHost = QUrl(url).host();
    for (QvelDiscoveryAnswer::Row& row : answer.rows) {
        UaStatus status =
            discovery.getEndpoints(service, UaString(row.discoveryUrl.toUtf8().constData()), security, row.endpoints);
        if (!status.isGood()) {
            // Servers announce names their clients may not resolve: the host the
            // session reached them by is tried once more.
            QUrl retry(row.discoveryUrl, QUrl::StrictMode);
            row.replacedHost = retry.host().isEmpty() ? QStringLiteral(" ") : retry.host();
            // A URL that does not parse has no host to replace.
            if (!retry.isValid() || retry.host().isEmpty() || sessionHost.isEmpty())
                continue;
            retry.setHost(sessionHost);
            row.endpoints.clear();
            status = discovery.getEndpoints(service, UaString(retry.toString().toUtf8().constData()), security,
                                            row.endpoints);
        }
        row.answered = status.isGood();
    }
    return answer;
}

} // namespace

void QvelServerDiagnosticWidget::readDiscoveryResults()
{
    // The discovery services run on a step thread of their own: a server announcing
    // many or unreachable URLs holds up neither the window nor the other pages, and
    // a view closed meanwhile waits for nothing. A newer refresh makes an older
    // answer void. They use no session, so a session's end does not wait for them.
    const unsigned run = ++m_discoveryRun;
    const QvelCallGuard guard = m_guard;
    const QString url = text(session->endpointUrl());
    const int timeout = callTimeout();
    QvelStepPool::instance().run([this, guard, run, url, timeout] {
        auto shared = std::make_shared<QvelDiscoveryAnswer>(discover(url, timeout));
        QvelGuiQueue::post(guard, [this, run, shared] {
            if (run == m_discoveryRun)
                showDiscoveryAnswer(*shared);
        });
    });
}

void QvelServerDiagnosticWidget::showDiscoveryAnswer(const QvelDiscoveryAnswer& answer)
{
    if (!answer.found)
        return;
    if (answer.announced > kMaxDiscoveryUrls)
        logToApplication(QvelLogLevel::Warning,
                         tr("The server announces %1 discovery URLs: GetEndpoints is called on the first %2 only")
                             .arg(answer.announced)
                             .arg(kMaxDiscoveryUrls),
                         serverId, source());
    const QString sessionHost = session ? QUrl(text(session->endpointUrl())).host() : QString();
    QList<QTreeWidgetItem*> rows;
    for (const QvelDiscoveryAnswer::Row& found : answer.rows) {
        QTreeWidgetItem* row = new QTreeWidgetItem(QStringList(
            QStringLiteral("%1 (%2)").arg(text(found.application.getApplicationName().text()),
                                           found.discoveryUrl.section(QLatin1Char(':'), 0, 0))));
        row->setData(0, Qt::UserRole, found.discoveryUrl);
        row->setData(0, discoveryKindRole, 0);
        row->setData(0, discoveryValueRole, QVariant::fromValue(found.application));
        row->setIcon(0, qvelIcon(QStringLiteral(":/brimlet/images/server.png")));
        rows << row;
        if (!found.replacedHost.isEmpty())
            logToApplication(QvelLogLevel::Info,
                             tr("Replaced host '%1' with '%2' for calling GetEndpoints")
                                 .arg(found.replacedHost.trimmed(), sessionHost),
                             serverId, source());
        if (!found.answered)
            continue;
        QList<QTreeWidgetItem*> children;
        for (OpcUa_UInt32 i = 0; i < found.endpoints.length(); ++i) {
            const UaEndpointDescription endpoint(found.endpoints[i]);
            QTreeWidgetItem* child = new QTreeWidgetItem(QStringList(endpointText(endpoint)));
            child->setData(0, Qt::UserRole, text(endpoint.getEndpointUrl()));
            child->setData(0, discoveryKindRole, 1);
            child->setData(0, discoveryValueRole, QVariant::fromValue(endpoint));
            const QString icon = endpointIcon(endpoint);
            if (!icon.isEmpty())
                child->setIcon(0, qvelIcon(icon));
            children << child;
        }
        row->addChildren(children);
    }
    QTreeWidget* tree = ui->treeWidget_discovery;
    tree->addTopLevelItems(rows);
    tree->expandAll();
    tree->resizeColumnToContents(0);
}

void QvelServerDiagnosticWidget::sltCurrentDiscoveryNodeChanged(QTreeWidgetItem* current)
{
    QTreeWidget* details = ui->treeWidget_discoveryDetails;
    details->clear();
    if (!current)
        return;
    const int kind = current->data(0, discoveryKindRole).toInt();
    if (kind == 0) {
        ui->qveltoolbox_discovery->setCurrentItemText(tr("FindServers Response"));
        details->addTopLevelItems(applicationDescriptionItems(
            current->data(0, discoveryValueRole).value<UaApplicationDescription>()));
    } else if (kind == 1) {
        ui->qveltoolbox_discovery->setCurrentItemText(tr("GetEndpoints Response"));
        const UaApplicationDescription findServers =
            current->parent() ? current->parent()->data(0, discoveryValueRole).value<UaApplicationDescription>()
                              : UaApplicationDescription();
        details->addTopLevelItems(
            endpointDescriptionItems(current->data(0, discoveryValueRole).value<UaEndpointDescription>(), findServers));
    }
    details->expandAll();
    details->resizeColumnToContents(0);
}

void QvelServerDiagnosticWidget::sltShowCert()
{
    if (tempFolder.isEmpty())
        return;
    const QByteArray bytes = certificateBytes(currentCertificate(ui->treeWidget_discoveryDetails));
    if (bytes.isEmpty())
        return;
    QTemporaryFile file(tempFolder + QStringLiteral("/XXXXXX.der"));
    file.setAutoRemove(false);
    if (!file.open())
        return;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        file.remove();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
}

void QvelServerDiagnosticWidget::sltSaveCert()
{
    if (tempFolder.isEmpty())
        return;
    const QByteArray bytes = certificateBytes(currentCertificate(ui->treeWidget_discoveryDetails));
    if (bytes.isEmpty())
        return;
    QSettings settings;
    settings.beginGroup(objectName());
    const QString start = settings.value(QStringLiteral("LastSavePath")).toString();
    const QString name =
        QvelPrompt::saveFileName(this, tr("Save Certificate"), start, tr("DER Files (*.der)"));
    if (!name.isEmpty()) {
        settings.setValue(QStringLiteral("LastSavePath"), QFileInfo(name).absolutePath());
        // Whole or not at all, and a link at the name is replaced, not followed. A save
        // that did not happen must not pass for one that did.
        const int error = UaAtomicFile::replace(UaString(QFile::encodeName(name).constData()), bytes.constData(),
                                                size_t(bytes.size()), UaAtomicFile::Readable);
        if (error != 0)
            logToApplication(QvelLogLevel::Error,
                             tr("Could not write the certificate to '%1': %2")
                                 .arg(name, QString::fromLocal8Bit(std::strerror(error))),
                             serverId, source());
    }
    settings.endGroup();
}

QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::sessionEntries(const QList<UaReferenceDescriptions>& references) const
{
    QList<QTreeWidgetItem*> entries;
    const UaNodeId own = session ? session->sessionId() : UaNodeId();
    for (const UaReferenceDescriptions& found : references) {
        for (OpcUa_UInt32 i = 0; i < found.length(); ++i) {
            const OpcUa_ReferenceDescription& reference = found[i];
            // Exactly this type: subtypes are not sessions here.
            if (!(UaNodeId(reference.TypeDefinition.NodeId) == UaNodeId(OpcUaId_SessionDiagnosticsObjectType, 0)))
                continue;
            const UaNodeId node(reference.NodeId.NodeId);
            QString name = text(reference.DisplayName.Text);
            if (!own.isNull() && node == own)
                name += tr(" (Current session)");
            QTreeWidgetItem* item = new QTreeWidgetItem(QStringList(name));
            item->setData(0, Qt::UserRole + 1, QVariant::fromValue(node));
            entries << item;
        }
    }
    return entries;
}

void QvelServerDiagnosticWidget::readSessions(QvelFlow& flow, bool block, Then then)
{
    QTreeWidget* tree = ui->treeWidget_sessions;
    auto quiet = std::make_shared<QuietTree>(tree, block);
    tree->clear();
    if (!session) {
        tree->expandAll();
        return then();
    }
    const Calls calls = stepCalls();
    auto references = std::make_shared<QList<UaReferenceDescriptions>>();
    flow.step([calls, references] {
            browseHierarchical(calls, UaNodeId(OpcUaId_Server_ServerDiagnostics_SessionsDiagnosticsSummary, 0),
                               OpcUa_NodeClass_Object, *references);
        },
        [this, tree, quiet, references, then] {
            for (QTreeWidgetItem* item : sessionEntries(*references))
                tree->addTopLevelItem(item);
            tree->expandAll();
            quiet->end();
            then();
        });
}

// The fields of one detail tree from the node, read once and then kept live.
void QvelServerDiagnosticWidget::showDetails(QvelFlow& flow, QTreeWidget* tree, const UaNodeId& node,
                                             const QString& prefix, const QStringList& fields, const QString& warning,
                                             QMap<OpcUa_UInt32, OpcUa_UInt32>* itemIds, Then then)
{
    QList<QStringList> paths;
    auto rows = std::make_shared<PendingRows>();
    for (const QString& field : fields) {
        paths << (prefix.isEmpty() ? QStringList(field) : QStringList{prefix, field});
        QTreeWidgetItem* item = new QTreeWidgetItem(QStringList(field));
        if (field == QLatin1String("ClientDescription"))
            item->addChildren(applicationDescriptionItems(UaApplicationDescription()));
        rows->top << item;
    }
    const Calls calls = stepCalls();
    auto nodeIds = std::make_shared<QList<UaNodeId>>();
    auto retried = std::make_shared<bool>(false);
    flow.step([calls, node, paths, nodeIds, retried] { *retried = translateBrowsePaths(calls, node, paths, *nodeIds, 0); },
              [this, flow, tree, node, warning, itemIds, rows, nodeIds, retried, then]() mutable {
                  if (*retried)
                      logToApplication(QvelLogLevel::Warning, warning.arg(text(node.toFullString())), serverId,
                                       source());
                  // The tree owns the rows from here.
                  const QList<QTreeWidgetItem*> items = rows->take();
                  tree->addTopLevelItems(items);
                  readItemValues(flow, *nodeIds, items, [this, flow, nodeIds, items, itemIds, then]() mutable {
                      monitorItemValues(flow, *nodeIds, items, itemIds, then);
                  });
              });
}

void QvelServerDiagnosticWidget::sltCurrentSessionNodeChanged(QTreeWidgetItem* current)
{
    if (later(LaterSessionNode))
        return;
    const UaNodeId node = current ? current->data(0, Qt::UserRole + 1).value<UaNodeId>() : UaNodeId();
    const bool chosen = current != nullptr;
    startFlow([this, node, chosen](QvelFlow& flow) {
        deleteSessionMonitoredItems(flow, [this, flow, node, chosen]() mutable {
            if (!chosen || !session)
                return;
            QTreeWidget* diagnostics = ui->treeWidget_sessionDiagnostics;
            QTreeWidget* security = ui->treeWidget_sessionSecurityDiagnostics;
            for (QTreeWidget* tree : {diagnostics, security}) {
                tree->setEnabled(true);
                tree->clear();
            }
            const Then done = [this, diagnostics, security] {
                for (QTreeWidget* tree : {diagnostics, security}) {
                    tree->expandAll();
                    tree->resizeColumnToContents(0);
                }
                fitTreeHeight(diagnostics);
                fitTreeHeight(security);
            };
            showDetails(flow, diagnostics, node, QStringLiteral("SessionDiagnostics"), sessionFields,
                        tr("The BrowsePath's NamespaceIndex of the diagnostics children of session node '%1' is "
                           "wrong, should be 0 instead of 1"),
                        &sessionDiagnosticsItemIds, [this, flow, security, node, done]() mutable {
                            showDetails(flow, security, node, QStringLiteral("SessionSecurityDiagnostics"),
                                        sessionSecurityFields,
                                        tr("The BrowsePath's NamespaceIndex of the security diagnostics children "
                                           "of session node '%1' is wrong, should be 0 instead of 1"),
                                        &sessionSecurityItemIds, done);
                        });
        });
    });
}

namespace {

// The session and subscription of a subscription diagnostics value, or a null
// session and 0 when the value cannot be used.
UaSubscriptionDiagnosticsDataType subscriptionValue(const UaDataValues& values)
{
    if (values.length() != 1)
        return UaSubscriptionDiagnosticsDataType();
    const OpcUa_DataValue& value = values[0];
    if (!isGood(value.StatusCode) || value.Value.ArrayType != OpcUa_VariantArrayType_Scalar ||
        value.Value.Datatype != OpcUa_Types_ExtensionObject || !value.Value.Value.ExtensionObject ||
        value.Value.Value.ExtensionObject->Encoding == OpcUa_ExtensionObjectEncoding_None)
        return UaSubscriptionDiagnosticsDataType();
    return UaSubscriptionDiagnosticsDataType(*value.Value.Value.ExtensionObject);
}

// Step thread: the variables of the sessions' subscription diagnostics arrays, read;
// without any, those of the server-wide array.
void gatherSubscriptions(const QvelServerDiagnosticWidget::Calls& calls, SubscriptionsAnswer& answer)
{
    QvelServerDiagnosticWidget::browseHierarchical(
        calls, UaNodeId(OpcUaId_Server_ServerDiagnostics_SessionsDiagnosticsSummary, 0), OpcUa_NodeClass_Object,
        answer.sessions);
    // In the order of the list's sessions, one per node.
    QMap<UaNodeId, bool> nodes;
    for (const UaReferenceDescriptions& found : answer.sessions) {
        for (OpcUa_UInt32 i = 0; i < found.length(); ++i) {
            if (UaNodeId(found[i].TypeDefinition.NodeId) == UaNodeId(OpcUaId_SessionDiagnosticsObjectType, 0))
                nodes.insert(UaNodeId(found[i].NodeId.NodeId), true);
        }
    }
    bool found = false;
    for (auto it = nodes.constBegin(); it != nodes.constEnd(); ++it) {
        if (calls.stopped())
            return;
        SubscriptionsAnswer::Session session;
        session.node = it.key();
        QList<UaNodeId> arrays;
        session.retried = QvelServerDiagnosticWidget::translateBrowsePaths(
            calls, it.key(), {QStringList(QStringLiteral("SubscriptionDiagnosticsArray"))}, arrays, 0);
        if (arrays.size() == 1 && !arrays[0].isNull()) {
            QList<UaReferenceDescriptions> variables;
            QvelServerDiagnosticWidget::browseHierarchical(calls, arrays[0], OpcUa_NodeClass_Variable, variables);
            for (const UaReferenceDescriptions& list : variables) {
                for (OpcUa_UInt32 i = 0; i < list.length(); ++i) {
                    if (calls.stopped())
                        return;
                    SubscriptionRead read;
                    if (readSubscriptionVariable(calls, list[i], read)) {
                        session.reads << read;
                        found = true;
                    }
                }
            }
        }
        answer.perSession << session;
    }
    if (found || calls.stopped())
        return;
    // Servers without per-session arrays: the server-wide one.
    answer.serverWide = true;
    QList<UaReferenceDescriptions> variables;
    QvelServerDiagnosticWidget::browseHierarchical(
        calls, UaNodeId(OpcUaId_Server_ServerDiagnostics_SubscriptionDiagnosticsArray, 0), OpcUa_NodeClass_Variable,
        variables);
    for (const UaReferenceDescriptions& list : variables) {
        for (OpcUa_UInt32 i = 0; i < list.length(); ++i) {
            if (calls.stopped())
                return;
            SubscriptionRead read;
            if (readSubscriptionVariable(calls, list[i], read))
                answer.serverWideReads << read;
        }
    }
}

} // namespace

void QvelServerDiagnosticWidget::readSubscriptions(QvelFlow& flow, bool block, Then then)
{
    QTreeWidget* tree = ui->treeWidget_subscriptions;
    auto quiet = std::make_shared<QuietTree>(tree, block);
    tree->clear();
    if (!session) {
        tree->expandAll();
        return then();
    }
    const Calls calls = stepCalls();
    auto answer = std::make_shared<SubscriptionsAnswer>();
    flow.step([calls, answer] { gatherSubscriptions(calls, *answer); },
              [this, tree, quiet, answer, then] {
                  // The entries belong to no tree until the end.
                  QMap<UaNodeId, QTreeWidgetItem*> sessions;
                  for (QTreeWidgetItem* item : sessionEntries(answer->sessions)) {
                      const UaNodeId node = item->data(0, Qt::UserRole + 1).value<UaNodeId>();
                      // A second reference to the same session replaces the first.
                      delete sessions.value(node, nullptr);
                      sessions.insert(node, item);
                  }
                  const auto item = [this](const SubscriptionRead& read, UaNodeId* sessionId) {
                      if (read.wrongType)
                          logToApplication(QvelLogLevel::Warning,
                                           tr("The TypeDefinition of SubscriptionDiagnostics node '%1' is wrong, "
                                              "should be SubscriptionDiagnosticsType instead of "
                                              "SubscriptionDiagnosticsDataType")
                                               .arg(text(read.node.toFullString())),
                                           serverId, source());
                      const UaSubscriptionDiagnosticsDataType value = subscriptionValue(read.values);
                      if (sessionId)
                          *sessionId = value.getSessionId();
                      QString name = read.displayName;
                      bool diagnostic = false;
                      QvelGuiQueue::useKept(diagnosticSubscription, [&](UaSubscription* own) {
                          diagnostic = own->subscriptionId() == value.getSubscriptionId();
                      });
                      if (diagnostic)
                          name += tr(" (Diagnostic subscription)");
                      QTreeWidgetItem* entry = new QTreeWidgetItem(QStringList(name));
                      entry->setData(0, Qt::UserRole + 2, QVariant::fromValue(read.node));
                      return entry;
                  };
                  for (const SubscriptionsAnswer::Session& session : answer->perSession) {
                      if (session.retried)
                          logToApplication(QvelLogLevel::Warning,
                                           tr("The BrowsePath's NamespaceIndex of the SubscriptionDiagnosticsArray "
                                              "child of session node '%1' is wrong, should be 0 instead of 1")
                                               .arg(text(session.node.toFullString())),
                                           serverId, source());
                      QTreeWidgetItem* parent = sessions.value(session.node, nullptr);
                      for (const SubscriptionRead& read : session.reads) {
                          QTreeWidgetItem* entry = item(read, nullptr);
                          if (parent)
                              parent->addChild(entry);
                          else
                              delete entry;
                      }
                  }
                  // Each entry of the server-wide array below the session its value names.
                  for (const SubscriptionRead& read : answer->serverWideReads) {
                      UaNodeId sessionId;
                      std::unique_ptr<QTreeWidgetItem> entry(item(read, &sessionId));
                      if (QTreeWidgetItem* parent = sessions.value(sessionId, nullptr))
                          parent->addChild(entry.release());
                  }
                  tree->addTopLevelItems(sessions.values());
                  tree->expandAll();
                  quiet->end();
                  then();
              });
}

void QvelServerDiagnosticWidget::sltCurrentSubscriptionNodeChanged(QTreeWidgetItem* current)
{
    if (later(LaterSubscriptionNode))
        return;
    const UaNodeId node = current ? current->data(0, Qt::UserRole + 2).value<UaNodeId>() : UaNodeId();
    const bool chosen = current != nullptr;
    startFlow([this, node, chosen](QvelFlow& flow) {
        deleteSubscriptionMonitoredItems(flow, [this, flow, node, chosen]() mutable {
            if (!chosen || !session)
                return;
            QTreeWidget* tree = ui->treeWidget_subscriptionDiagnostics;
            tree->setEnabled(true);
            tree->clear();
            if (node.isNull())
                return;
            showDetails(flow, tree, node, QString(), subscriptionFields,
                        tr("The BrowsePath's NamespaceIndex of the diagnostics children of subscription node '%1' is "
                           "wrong, should be 0 instead of 1"),
                        &subscriptionDiagnosticsItemIds, [this, tree] {
                            tree->expandAll();
                            tree->resizeColumnToContents(0);
                            fitTreeHeight(tree);
                        });
        });
    });
}
