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
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qveljob.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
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

} // namespace

bool QvelServerDiagnosticWidget::monitorItemValues(const QList<UaNodeId>& nodeIds,
                                                   const QList<QTreeWidgetItem*>& items,
                                                   QMap<OpcUa_UInt32, OpcUa_UInt32>& itemIds)
{
    if (nodeIds.isEmpty()) {
        for (QTreeWidgetItem* item : items) {
            item->setText(1, tr("N/A"));
            item->setForeground(1, QBrush(QColor(QStringLiteral("darkorange"))));
            item->setToolTip(1, tr("Node does not exist"));
        }
        return true;
    }
    itemIds.clear();
    // Rows and nodes belong together by index.
    if (!diagnosticSubscription || nodeIds.size() != items.size())
        return true;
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
    UaMonitoredItemCreateResults results;
    UaSubscription* const subscription = diagnosticSubscription;
    UaStatus status;
    // The rows and the map may be gone with the flow.
    if (!serve(ticket(), [&] {
            status = subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Neither, requests, results);
        }))
        return false;
    if (!status.isGood() || results.length() != requests.length())
        return true;
    for (int i = 0; i < items.size(); ++i) {
        const OpcUa_MonitoredItemCreateResult& result = results[OpcUa_UInt32(i)];
        if (OpcUa_IsBad(result.StatusCode)) {
            QTreeWidgetItem* item = items[i];
            if (item->data(1, Qt::DisplayRole).isNull())
                item->setText(1, tr("N/A"));
            item->setForeground(1, QBrush(QColor(QStringLiteral("darkorange"))));
            item->setToolTip(1, tr("Could not subscribe to item (%1)").arg(text(UaStatusCode(result.StatusCode).toString())));
            itemIds.insert(0, 0);
        } else {
            itemIds.insert(result.MonitoredItemId, requests[OpcUa_UInt32(i)].RequestedParameters.ClientHandle);
        }
    }
    return true;
}

void QvelServerDiagnosticWidget::readBuildInfo()
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items, top;
    addRows(buildInfoRows, nullptr, nodes, items, top);
    if (!readItemValues(nodes, items)) {
        qDeleteAll(top);
        return;
    }
    finishPage(ui->treeWidget_buildInfo, top);
}

void QvelServerDiagnosticWidget::readDiagnosticsSummary()
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items, top;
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
    QMap<OpcUa_UInt32, OpcUa_UInt32> itemIds;
    if (!readItemValues(nodes, items) || !monitorItemValues(nodes, items, itemIds)) {
        qDeleteAll(top);
        return;
    }
    finishPage(ui->treeWidget_serverDiagnostics, top);
}

void QvelServerDiagnosticWidget::readServerStatus()
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items, top;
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
    QMap<OpcUa_UInt32, OpcUa_UInt32> itemIds;
    if (!readItemValues(nodes, items) || !monitorItemValues(nodes, items, itemIds)) {
        qDeleteAll(top);
        return;
    }
    finishPage(ui->treeWidget_serverStatus, top);
}

void QvelServerDiagnosticWidget::readRedundancy()
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items, top;
    addRows({{"RedundancySupport", OpcUaId_Server_ServerRedundancy_RedundancySupport}}, nullptr, nodes, items, top);
    setEnumDefinition(items.last(), session->enumDefinition(UaNodeId(OpcUaId_RedundancySupport, 0)));
    addRows({{"CurrentServerId", 11312}, {"RedundantServerArray", 11313}, {"ServerUriArray", 11314}}, nullptr, nodes,
            items, top);
    if (!readItemValues(nodes, items)) {
        qDeleteAll(top);
        return;
    }
    finishPage(ui->treeWidget_serverRedundancy, top);
}

void QvelServerDiagnosticWidget::readCapabilities()
{
    QList<UaNodeId> nodes;
    QList<QTreeWidgetItem*> items, top;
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

    const UaEnumDefinition namingRule = session->enumDefinition(UaNodeId(OpcUaId_NamingRuleType, 0));
    const Ticket t = ticket();
    // A browsed group: one child per object found, each with its sub-rows read
    // through browse paths from the child; the targets join the page's one Read.
    // False when the flow was overtaken.
    const auto browsedGroup = [&](const char* name, OpcUa_UInt32 start, const QStringList& subRows,
                                  const QString& warning) {
        QTreeWidgetItem* group = new QTreeWidgetItem(QStringList(QLatin1String(name)));
        top << group;
        int index = 0;
        QList<QTreeWidgetItem*> pending;
        QList<UaNodeId> startNodes;
        QList<QStringList> paths;
        QList<UaReferenceDescriptions> references;
        if (!browseHierarchical(UaNodeId(start, 0), OpcUa_NodeClass_Object, references))
            return false;
        for (const UaReferenceDescriptions& found : references) {
            for (OpcUa_UInt32 i = 0; i < found.length(); ++i) {
                QTreeWidgetItem* child = groupChild(group, index++, found[i]);
                for (const QString& subRow : subRows) {
                    QTreeWidgetItem* sub = new QTreeWidgetItem(child, QStringList(subRow));
                    if (subRow == QLatin1String("NamingRule"))
                        setEnumDefinition(sub, namingRule);
                    pending << sub;
                    startNodes << UaNodeId(found[i].NodeId.NodeId);
                    paths << QStringList(subRow);
                }
            }
        }
        group->setText(0, group->text(0) + QStringLiteral("[%1]").arg(index));
        if (subRows.isEmpty())
            return true;
        QList<UaNodeId> targets;
        const OpcUa_UInt32 id = serverId;
        const bool retried = translateBrowsePathsFrom(startNodes, paths, targets, 0);
        if (t.lost())
            return false;
        if (retried)
            logToApplication(QvelLogLevel::Warning, warning, id, source());
        if (!targets.isEmpty()) {
            nodes << targets;
            items << pending;
        }
        return true;
    };
    if (!browsedGroup("ModellingRules", OpcUaId_Server_ServerCapabilities_ModellingRules,
                      {QStringLiteral("NamingRule")},
                      tr("The BrowsePath's NamespaceIndex of the childs of the ModellingRule nodes is wrong, should be "
                         "0 instead of 1")) ||
        !browsedGroup("AggregateFunctions", OpcUaId_Server_ServerCapabilities_AggregateFunctions, {}, QString()) ||
        !browsedGroup("RoleSet", 15606,
                      {QStringLiteral("Identities"), QStringLiteral("ApplicationsExclude"),
                       QStringLiteral("Applications"), QStringLiteral("EndpointsExclude"), QStringLiteral("Endpoints")},
                      tr("The BrowsePath's NamespaceIndex of the childs of the RoleSet nodes is wrong, should be 0 "
                         "instead of 1")) ||
        !readItemValues(nodes, items)) {
        qDeleteAll(top);
        return;
    }
    finishPage(ui->treeWidget_serverCapabilities, top);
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

// FindServers on the session's URL and GetEndpoints on the discovery URLs found,
// off the GUI thread; done gets the answer on the worker.
class DiscoveryJob : public QvelJob
{
public:
    DiscoveryJob(const QString& url, int callTimeout, std::function<void(const QvelDiscoveryAnswer&)> done)
        : QvelJob(true), m_url(url), m_callTimeout(callTimeout), m_done(std::move(done))
    {
    }

protected:
    void run() override
    {
        QvelDiscoveryAnswer answer;
        ServiceSettings service;
        service.callTimeout = OpcUa_UInt32(m_callTimeout);
        const ClientSecurityInfo security;
        UaDiscovery discovery;
        UaApplicationDescriptions applications;
        answer.found =
            discovery.findServers(service, UaString(m_url.toUtf8().constData()), security, applications).isGood();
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
        const QString sessionHost = QUrl(m_url).host();
        for (QvelDiscoveryAnswer::Row& row : answer.rows) {
            UaStatus status = discovery.getEndpoints(service, UaString(row.discoveryUrl.toUtf8().constData()),
                                                     security, row.endpoints);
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
        m_done(answer);
    }

private:
    const QString m_url;
    const int m_callTimeout;
    const std::function<void(const QvelDiscoveryAnswer&)> m_done;
};

} // namespace

void QvelServerDiagnosticWidget::readDiscoveryResults()
{
    // The discovery services run on the view's worker: a server announcing many or
    // unreachable URLs holds up neither the window nor the other pages. A newer
    // refresh makes an older answer void.
    const unsigned run = ++m_discoveryRun;
    const QvelCallGuard guard = m_guard;
    m_discovery.addJob(new DiscoveryJob(text(session->endpointUrl()), callTimeout(),
                                        [this, guard, run](const QvelDiscoveryAnswer& answer) {
                                            auto shared = std::make_shared<QvelDiscoveryAnswer>(answer);
                                            QvelGuiQueue::post(guard, [this, run, shared] {
                                                if (run == m_discoveryRun)
                                                    showDiscoveryAnswer(*shared);
                                            });
                                        }));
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

QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::sessionEntries(bool* goesOn)
{
    QList<QTreeWidgetItem*> entries;
    const UaNodeId own = session ? session->sessionId() : UaNodeId();
    QList<UaReferenceDescriptions> references;
    *goesOn = browseHierarchical(UaNodeId(OpcUaId_Server_ServerDiagnostics_SessionsDiagnosticsSummary, 0),
                                 OpcUa_NodeClass_Object, references);
    if (!*goesOn)
        return entries;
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

void QvelServerDiagnosticWidget::sltGetSessions(bool block)
{
    if (later(LaterSessions))
        return;
    QTreeWidget* tree = ui->treeWidget_sessions;
    const QPointer<QTreeWidget> guard(tree);
    if (block)
        tree->blockSignals(true);
    tree->clear();
    bool goesOn = true;
    const QList<QTreeWidgetItem*> entries = sessionEntries(&goesOn);
    // Overtaken: a reset or another server has the tree now.
    if (!goesOn) {
        if (block && guard)
            tree->blockSignals(false);
        return;
    }
    for (QTreeWidgetItem* item : entries)
        tree->addTopLevelItem(item);
    tree->expandAll();
    if (block)
        tree->blockSignals(false);
}

// The fields of one detail tree from the node, read once and then kept live.
bool QvelServerDiagnosticWidget::showDetails(QTreeWidget* tree, const UaNodeId& node, const QString& prefix,
                                             const QStringList& fields, const QString& warning,
                                             QMap<OpcUa_UInt32, OpcUa_UInt32>& itemIds)
{
    QList<QStringList> paths;
    QList<QTreeWidgetItem*> items;
    for (const QString& field : fields) {
        paths << (prefix.isEmpty() ? QStringList(field) : QStringList{prefix, field});
        QTreeWidgetItem* item = new QTreeWidgetItem(QStringList(field));
        if (field == QLatin1String("ClientDescription"))
            item->addChildren(applicationDescriptionItems(UaApplicationDescription()));
        items << item;
    }
    QList<UaNodeId> nodeIds;
    const Ticket t = ticket();
    const bool retried = translateBrowsePaths(node, paths, nodeIds, 0);
    if (t.lost()) {
        qDeleteAll(items);
        return false;
    }
    if (retried)
        logToApplication(QvelLogLevel::Warning, warning.arg(text(node.toFullString())), serverId, source());
    tree->addTopLevelItems(items);
    // The tree owns the rows from here.
    return readItemValues(nodeIds, items) && monitorItemValues(nodeIds, items, itemIds);
}

void QvelServerDiagnosticWidget::sltCurrentSessionNodeChanged(QTreeWidgetItem* current)
{
    if (later(LaterSessionNode))
        return;
    const UaNodeId node = current ? current->data(0, Qt::UserRole + 1).value<UaNodeId>() : UaNodeId();
    if (!deleteSessionMonitoredItems() || !current || !session)
        return;
    QTreeWidget* diagnostics = ui->treeWidget_sessionDiagnostics;
    QTreeWidget* security = ui->treeWidget_sessionSecurityDiagnostics;
    for (QTreeWidget* tree : {diagnostics, security}) {
        tree->setEnabled(true);
        tree->clear();
    }
    if (!showDetails(diagnostics, node, QStringLiteral("SessionDiagnostics"), sessionFields,
                     tr("The BrowsePath's NamespaceIndex of the diagnostics children of session node '%1' is wrong, "
                        "should be 0 instead of 1"),
                     sessionDiagnosticsItemIds) ||
        !showDetails(security, node, QStringLiteral("SessionSecurityDiagnostics"), sessionSecurityFields,
                     tr("The BrowsePath's NamespaceIndex of the security diagnostics children of session node '%1' "
                        "is wrong, should be 0 instead of 1"),
                     sessionSecurityItemIds))
        return;
    for (QTreeWidget* tree : {diagnostics, security}) {
        tree->expandAll();
        tree->resizeColumnToContents(0);
    }
    QPointer<QTreeWidget> alive(security);
    fitTreeHeight(diagnostics);
    if (alive)
        fitTreeHeight(security);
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

} // namespace

QTreeWidgetItem* QvelServerDiagnosticWidget::subscriptionItem(const OpcUa_ReferenceDescription& reference,
                                                              UaNodeId* sessionId, bool* goesOn)
{
    *goesOn = true;
    const UaNodeId type(reference.TypeDefinition.NodeId);
    const UaNodeId node(reference.NodeId.NodeId);
    if (type == UaNodeId(OpcUaId_SubscriptionDiagnosticsDataType, 0))
        logToApplication(QvelLogLevel::Warning,
                         tr("The TypeDefinition of SubscriptionDiagnostics node '%1' is wrong, should be "
                            "SubscriptionDiagnosticsType instead of SubscriptionDiagnosticsDataType")
                             .arg(text(node.toFullString())),
                         serverId, source());
    else if (!(type == UaNodeId(OpcUaId_SubscriptionDiagnosticsType, 0)))
        return nullptr;
    UaDataValues values;
    *goesOn = readValues({node}, values);
    if (!*goesOn)
        return nullptr;
    const UaSubscriptionDiagnosticsDataType value = subscriptionValue(values);
    if (sessionId)
        *sessionId = value.getSessionId();
    QString name = text(reference.DisplayName.Text);
    if (diagnosticSubscription && diagnosticSubscription->subscriptionId() == value.getSubscriptionId())
        name += tr(" (Diagnostic subscription)");
    QTreeWidgetItem* item = new QTreeWidgetItem(QStringList(name));
    item->setData(0, Qt::UserRole + 2, QVariant::fromValue(node));
    return item;
}

void QvelServerDiagnosticWidget::sltGetSubscriptions(bool block)
{
    if (later(LaterSubscriptions))
        return;
    QTreeWidget* tree = ui->treeWidget_subscriptions;
    const QPointer<QTreeWidget> guard(tree);
    if (block)
        tree->blockSignals(true);
    tree->clear();
    const Ticket t = ticket();
    bool found = false;
    bool goesOn = true;
    QMap<UaNodeId, QTreeWidgetItem*> sessions;
    // The entries belong to no tree until the end: a flow overtaken deletes them.
    const auto abandon = [&] {
        qDeleteAll(sessions);
        if (block && guard)
            tree->blockSignals(false);
    };
    const QList<QTreeWidgetItem*> entries = sessionEntries(&goesOn);
    if (!goesOn) {
        abandon();
        return;
    }
    for (QTreeWidgetItem* item : entries) {
        const UaNodeId node = item->data(0, Qt::UserRole + 1).value<UaNodeId>();
        // A second reference to the same session replaces the first.
        delete sessions.value(node, nullptr);
        sessions.insert(node, item);
    }

    for (auto it = sessions.constBegin(); it != sessions.constEnd(); ++it) {
        QList<UaNodeId> arrays;
        const bool retried =
            translateBrowsePaths(it.key(), {QStringList(QStringLiteral("SubscriptionDiagnosticsArray"))}, arrays, 0);
        if (t.lost()) {
            abandon();
            return;
        }
        if (retried)
            logToApplication(QvelLogLevel::Warning,
                             tr("The BrowsePath's NamespaceIndex of the SubscriptionDiagnosticsArray child of session "
                                "node '%1' is wrong, should be 0 instead of 1")
                                 .arg(text(it.key().toFullString())),
                             serverId, source());
        if (arrays.size() != 1 || arrays[0].isNull())
            continue;
        QList<UaReferenceDescriptions> variables;
        if (!browseHierarchical(arrays[0], OpcUa_NodeClass_Variable, variables)) {
            abandon();
            return;
        }
        for (const UaReferenceDescriptions& list : variables) {
            for (OpcUa_UInt32 i = 0; i < list.length(); ++i) {
                QTreeWidgetItem* item = subscriptionItem(list[i], nullptr, &goesOn);
                if (!goesOn) {
                    abandon();
                    return;
                }
                if (item) {
                    it.value()->addChild(item);
                    found = true;
                }
            }
        }
    }

    if (!found) {
        // Servers without per-session arrays: the server-wide one, each entry
        // below the session its value names.
        QList<UaReferenceDescriptions> variables;
        if (!browseHierarchical(UaNodeId(OpcUaId_Server_ServerDiagnostics_SubscriptionDiagnosticsArray, 0),
                                OpcUa_NodeClass_Variable, variables)) {
            abandon();
            return;
        }
        for (const UaReferenceDescriptions& list : variables) {
            for (OpcUa_UInt32 i = 0; i < list.length(); ++i) {
                UaNodeId sessionId;
                std::unique_ptr<QTreeWidgetItem> item(subscriptionItem(list[i], &sessionId, &goesOn));
                if (!goesOn) {
                    abandon();
                    return;
                }
                if (!item)
                    continue;
                if (QTreeWidgetItem* parent = sessions.value(sessionId, nullptr))
                    parent->addChild(item.release());
            }
        }
    }

    tree->addTopLevelItems(sessions.values());
    tree->expandAll();
    if (block)
        tree->blockSignals(false);
}

void QvelServerDiagnosticWidget::sltCurrentSubscriptionNodeChanged(QTreeWidgetItem* current)
{
    if (later(LaterSubscriptionNode))
        return;
    const UaNodeId node = current ? current->data(0, Qt::UserRole + 2).value<UaNodeId>() : UaNodeId();
    if (!deleteSubscriptionMonitoredItems() || !current || !session)
        return;
    QTreeWidget* tree = ui->treeWidget_subscriptionDiagnostics;
    tree->setEnabled(true);
    tree->clear();
    if (node.isNull())
        return;
    if (!showDetails(tree, node, QString(), subscriptionFields,
                     tr("The BrowsePath's NamespaceIndex of the diagnostics children of subscription node '%1' is "
                        "wrong, should be 0 instead of 1"),
                     subscriptionDiagnosticsItemIds))
        return;
    tree->expandAll();
    tree->resizeColumnToContents(0);
    fitTreeHeight(tree);
}
