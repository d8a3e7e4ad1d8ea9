#include "qvelserverlistpage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/uadatavalue.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"
#include "qvelgatewaypaths.h"

namespace {

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString statusText(OpcUa_StatusCode code)
{
    return text(UaStatusCode::toString(code));
}

} // namespace

void QvelServerListPageUi::setupUi(QWidget* form, const QString& objectName)
{
    form->setObjectName(objectName);
    form->resize(548, 628);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));
    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    horizontalLayout_3 = new QHBoxLayout(page);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    treeWidget_configuredServers = new QTreeWidget(page);
    treeWidget_configuredServers->setObjectName(QStringLiteral("treeWidget_configuredServers"));
    treeWidget_configuredServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeWidget_configuredServers->setDropIndicatorShown(false);
    treeWidget_configuredServers->setDragDropOverwriteMode(false);
    treeWidget_configuredServers->setAlternatingRowColors(true);
    treeWidget_configuredServers->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget_configuredServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeWidget_configuredServers->setRootIsDecorated(false);
    treeWidget_configuredServers->setUniformRowHeights(true);
    treeWidget_configuredServers->setItemsExpandable(false);
    treeWidget_configuredServers->setAllColumnsShowFocus(true);
    treeWidget_configuredServers->setColumnCount(3);
    verticalLayout_3->addWidget(treeWidget_configuredServers);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pushButton_addServer = new QPushButton(page);
    pushButton_addServer->setObjectName(QStringLiteral("pushButton_addServer"));
    horizontalLayout->addWidget(pushButton_addServer);
    pushButton_editServer = new QPushButton(page);
    pushButton_editServer->setObjectName(QStringLiteral("pushButton_editServer"));
    pushButton_editServer->setEnabled(false);
    horizontalLayout->addWidget(pushButton_editServer);
    pushButton_removeServer = new QPushButton(page);
    pushButton_removeServer->setObjectName(QStringLiteral("pushButton_removeServer"));
    pushButton_removeServer->setEnabled(false);
    horizontalLayout->addWidget(pushButton_removeServer);
    verticalLayout_3->addLayout(horizontalLayout);
    horizontalLayout_3->addLayout(verticalLayout_3);
    qveltoolbox->addPage(page);
    verticalLayout->addWidget(qveltoolbox);
    retranslateUi(form);
    qveltoolbox->setCurrentIndex(0);
}

void QvelServerListPageUi::retranslateUi(QWidget* form)
{
    const QByteArray context = form->objectName().toLatin1();
    auto tr = [&](const char* source) { return QCoreApplication::translate(context.constData(), source); };
    form->setWindowTitle(tr("Form"));
    page->setWindowTitle(tr("Group Settings"));
    pushButton_addServer->setText(tr("Add Server..."));
    pushButton_editServer->setText(tr("Edit Server"));
    pushButton_removeServer->setText(tr("Remove Server"));
    qveltoolbox->setItemTexts(tr("Configured Servers"));
}

QvelServerListPage::QvelServerListPage(const QString& objectName, OpcUa_UInt32 serverType,
                                       const QString& settingsGroup, QvelApplicationInterface* applicationInterface,
                                       QWidget* parent)
    : QvelDevicesWidgetSubscription(applicationInterface, parent), m_dataGuard(QvelGuiQueue::guardOf(this)),
      m_serverType(serverType), m_settingsGroup(settingsGroup)
{
    qRegisterMetaType<UaNodeId>("UaNodeId");
    m_ui.setupUi(this, objectName);
    m_ui.treeWidget_configuredServers->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Server Status"), QStringLiteral("Server URL")});
    m_ui.treeWidget_configuredServers->installEventFilter(this);
    m_ui.treeWidget_configuredServers->viewport()->installEventFilter(this);
    connect(m_ui.treeWidget_configuredServers, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { sltCurrentServerChanged(current); });
    connect(m_ui.pushButton_addServer, &QPushButton::clicked, this, [this] { sltOpenAddServerDialog(); });
    connect(m_ui.pushButton_editServer, &QPushButton::clicked, this, &QvelServerListPage::sltEditServer);
    connect(m_ui.pushButton_removeServer, &QPushButton::clicked, this, &QvelServerListPage::sltRemoveServer);
}

QvelServerListPage::~QvelServerListPage()
{
    // The session would go on calling a page that is gone.
    if (subscription)
        setActive(false, false);
}

UaClientSdk::UaSession* QvelServerListPage::pageSession() const
{
    return applicationInterface ? applicationInterface->session(serverId) : nullptr;
}

int QvelServerListPage::intSetting(const char* key) const
{
    return applicationInterface->setting(QLatin1String(key)).toInt();
}

OpcUa_UInt16 QvelServerListPage::namespaceIndex(const QString& uri) const
{
    const int index = m_namespaceUris.indexOf(uri);
    return index < 0 || index > 65535 ? 65535 : OpcUa_UInt16(index);
}

void QvelServerListPage::setNode(const UaNodeId& node, int, const QStringList& namespaceUris,
                                 ProjectServerId server)
{
    m_pageNode = node;
    m_namespaceUris = namespaceUris;
    serverId = server;
    beginPass();
    readServerList();
}

void QvelServerListPage::refresh()
{
    beginPass();
    // While monitoring, the items are made anew for the rows just read.
    if (subscription)
        refreshMonitored();
    else
        readServerList();
}

void QvelServerListPage::readServerList()
{
    UaClientSdk::UaSession* session = pageSession();
    m_addMethod.clear();
    m_removeMethod.clear();
    m_statusVariables.clear();
    m_handleRows.clear();
    m_ui.treeWidget_configuredServers->clear();
    clearList();
    if (!session)
        return;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    const OpcUa_UInt16 di = namespaceIndex(QStringLiteral(QVEL_DI_URI));

    // The methods, and on the UA page the declared arguments of AddServerEx.
    const OpcUa_UInt32 pathCount = readsInputArguments() ? 3 : 2;
    UaBrowsePaths paths;
    paths.create(pathCount);
    QvelGatewayPaths::fill(paths[0], m_pageNode, {{OpcUaId_HasComponent, di, "MethodSet"}, {OpcUaId_HasComponent, 1, addMethodName()}});
    QvelGatewayPaths::fill(paths[1], m_pageNode, {{OpcUaId_HasComponent, di, "MethodSet"}, {OpcUaId_HasComponent, 1, "RemoveServer"}});
    if (pathCount == 3) {
        QvelGatewayPaths::fill(paths[2], m_pageNode,
                 {{OpcUaId_HasComponent, di, "MethodSet"},
                  {OpcUaId_HasComponent, 1, addMethodName()},
                  {OpcUaId_HasProperty, 0, "InputArguments"}});
    }
    UaBrowsePathResults results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    if (!serve(session, [&] {
            status = session->translateBrowsePathsToNodeIds(settings, paths, results, diagnostics);
        }))
        return;
    UaNodeId inputArguments;
    if (status.isGood()) {
        // The nodes are taken only from a lookup in which every path succeeded.
        bool complete = results.length() == pathCount;
        for (OpcUa_UInt32 i = 0; complete && i < pathCount; ++i)
            complete = QvelGatewayPaths::found(results[i]);
        for (OpcUa_UInt32 i = 0; complete && i < pathCount; ++i) {
            const UaNodeId target(results[i].Targets[0].TargetId.NodeId);
            if (i == 0)
                m_addMethod = target;
            else if (i == 1)
                m_removeMethod = target;
            else
                inputArguments = target;
        }
        for (OpcUa_UInt32 i = 0; i < results.length() && i < pathCount; ++i) {
            if (UaStatusCode(results[i].StatusCode).isGood())
                continue;
            QString detail;
            if (i == 1)
                detail = tr("for RemoveServer");
            else if (i == 2)
                detail = tr("for AddServerEx/InputArguments");
            else if (readsInputArguments())
                detail = tr("for AddServerEx");
            QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"), results[i].StatusCode,
                                               serverId, m_pageNode, detail);
            break;
        }
    } else {
        QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"), status.statusCode(),
                                           serverId, m_pageNode, QString());
    }

    if (readsInputArguments()) {
        UaReadValueIds nodes;
        nodes.create(1);
        inputArguments.copyTo(&nodes[0].NodeId);
        nodes[0].AttributeId = OpcUa_Attributes_Value;
        UaDataValues values;
        if (!serve(session, [&] {
                status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics);
            }))
            return;
        if (!status.isGood()) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status.statusCode(), serverId, m_pageNode,
                                               QString());
        } else if (values.length() == 1 && UaStatusCode(values[0].StatusCode).isGood()) {
            inputArgumentsRead(UaVariant(values[0].Value));
        } else {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"),
                                               values.length() == 1 ? values[0].StatusCode : OpcUa_BadUnexpectedError,
                                               serverId, m_pageNode, tr("for AddServerEx/InputArguments"));
        }
    }

    // The servers: the folder's components of the page's type.
    UaClientSdk::BrowseRequestSettings browse;
    browse.maxReferencesToReturn = OpcUa_UInt32(intSetting("General.MaxReferencesToReturn"));
    browse.browseDirection = OpcUa_BrowseDirection_Forward;
    browse.referenceTypeId = UaNodeId(OpcUaId_HasComponent, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = OpcUa_NodeClass_Object;
    browse.resultMask = OpcUa_BrowseResultMask_All;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    if (!serve(session, [&] { status = session->browse(settings, m_pageNode, browse, continuationPoint, references); }))
        return;
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Browse"), status.statusCode(), serverId, m_pageNode,
                                           QString());
        return;
    }
    if (!addRows(session, references))
        return;
    int left = QvelDevicesPlugin::maxBrowseNextCalls();
    while (continuationPoint.length() > 0) {
        references.clear();
        if (!serve(session, [&] {
                status = session->browseNext(settings, OpcUa_False, continuationPoint, references);
            }))
            return;
        if (!status.isGood())
            QvelDevicesPlugin::logServiceError(QStringLiteral("BrowseNext"), status.statusCode(), serverId,
                                               m_pageNode, QString());
        else if (!addRows(session, references))
            return;
        if (--left <= 0) {
            if (continuationPoint.length() > 0)
                QvelDevicesPlugin::releaseContinuationPoint("QvelServerListPage", this, session, settings,
                                                            continuationPoint, serverId);
            break;
        }
    }
}

bool QvelServerListPage::addRows(UaClientSdk::UaSession* session, const UaReferenceDescriptions& references)
{
    const OpcUa_UInt16 cfg = namespaceIndex(QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        const OpcUa_NodeId& type = references[i].TypeDefinition.NodeId;
        if (type.IdentifierType == OpcUa_IdentifierType_Numeric && type.NamespaceIndex == cfg
            && type.Identifier.Numeric == m_serverType
            && !addServerItem(session, UaNodeId(references[i].NodeId.NodeId)))
            return false;
    }
    return true;
}

bool QvelServerListPage::addServerItem(UaClientSdk::UaSession* session, const UaNodeId& serverNode)
{
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    const OpcUa_UInt16 di = namespaceIndex(QStringLiteral(QVEL_DI_URI));
    const OpcUa_UInt16 cfg = namespaceIndex(QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
    const char* names[] = {"Name", "ServerStatus", "ServerUrl"};
    UaBrowsePaths paths;
    paths.create(3);
    for (OpcUa_UInt32 i = 0; i < 3; ++i)
        QvelGatewayPaths::fill(paths[i], serverNode, {{OpcUaId_HasComponent, di, "ParameterSet"}, {OpcUaId_HasComponent, cfg, names[i]}});
    UaBrowsePathResults results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    if (!serve(session, [&] {
            status = session->translateBrowsePathsToNodeIds(settings, paths, results, diagnostics);
        }))
        return false;
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"), status.statusCode(),
                                           serverId, m_pageNode, QString());
        return true;
    }
    bool found = results.length() == 3;
    for (OpcUa_UInt32 i = 0; found && i < 3; ++i)
        found = QvelGatewayPaths::found(results[i]);
    if (!found) {
        for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
            if (UaStatusCode(results[i].StatusCode).isGood())
                continue;
            QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"), results[i].StatusCode,
                                               serverId, m_pageNode, QString());
            break;
        }
        return true;
    }
    UaReadValueIds nodes;
    nodes.create(3);
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        OpcUa_NodeId_CopyTo(&results[i].Targets[0].TargetId.NodeId, &nodes[i].NodeId);
        nodes[i].AttributeId = OpcUa_Attributes_Value;
    }
    UaDataValues values;
    if (!serve(session, [&] {
            status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics);
        }))
        return false;
    if (!status.isGood() || values.length() != 3) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"),
                                           status.isGood() ? OpcUa_BadUnexpectedError : status.statusCode(), serverId,
                                           m_pageNode, QString());
        return true;
    }
    auto* item = new QTreeWidgetItem(m_ui.treeWidget_configuredServers);
    for (int column = 0; column < 3; ++column)
        item->setText(column, text(UaVariant(values[OpcUa_UInt32(column)].Value).toString()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(serverNode));
    m_statusVariables << UaNodeId(nodes[1].NodeId);
    return true;
}

void QvelServerListPage::createMonitoredItems()
{
    m_handleRows.clear();
    if (!subscription || m_statusVariables.isEmpty())
        return;
    UaMonitoredItemCreateRequests requests;
    requests.create(OpcUa_UInt32(m_statusVariables.size()));
    const double interval = applicationInterface->setting(QStringLiteral("DevicesPlugin.SamplingInterval")).toDouble();
    QList<OpcUa_UInt32> handles;
    for (int i = 0; i < m_statusVariables.size(); ++i) {
        OpcUa_MonitoredItemCreateRequest& request = requests[OpcUa_UInt32(i)];
        m_statusVariables[i].copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        request.MonitoringMode = OpcUa_MonitoringMode_Reporting;
        request.RequestedParameters.ClientHandle = m_nextHandle;
        request.RequestedParameters.SamplingInterval = interval;
        request.RequestedParameters.QueueSize = 1;
        handles << m_nextHandle++;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    UaMonitoredItemCreateResults results;
    UaStatus status;
    UaClientSdk::UaSubscription* onto = subscription;
    if (!serve([&] {
            status = onto->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Server, requests, results);
        }))
        return;
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), status.statusCode(), serverId,
                                           UaNodeId(), QString());
        return;
    }
    for (OpcUa_UInt32 i = 0; i < results.length() && int(i) < m_statusVariables.size(); ++i) {
        if (OpcUa_IsBad(results[i].StatusCode))
            QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), results[i].StatusCode, serverId,
                                               m_statusVariables[int(i)], QString());
        m_monitoredItemIds << results[i].MonitoredItemId;
        m_handleRows.insert(handles[int(i)], int(i));
    }
}

void QvelServerListPage::deleteMonitoredItems()
{
    m_handleRows.clear();
    // Taken before the call: an event served meanwhile may switch the page again.
    const QList<OpcUa_UInt32> itemIds = m_monitoredItemIds;
    m_monitoredItemIds.clear();
    if (subscription && !itemIds.isEmpty()) {
        UaUInt32Array ids;
        ids.create(OpcUa_UInt32(itemIds.size()));
        for (int i = 0; i < itemIds.size(); ++i)
            ids[OpcUa_UInt32(i)] = itemIds[i];
        UaClientSdk::ServiceSettings settings;
        settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
        UaStatusCodeArray results;
        UaStatus status;
        UaClientSdk::UaSubscription* from = subscription;
        if (!serve([&] { status = from->deleteMonitoredItems(settings, ids, results); }))
            return;
        if (!status.isGood()) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), status.statusCode(), serverId,
                                               UaNodeId(), QString());
        } else {
            for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
                if (OpcUa_IsBad(results[i]))
                    QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), results[i], serverId,
                                                       UaNodeId(), tr("for MonitoredItemId %1").arg(ids[i]));
            }
        }
    }
}

void QvelServerListPage::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                    const UaDiagnosticInfos&)
{
    // SDK thread: the values are copied and the rows looked up on the GUI thread.
    QList<QPair<OpcUa_UInt32, UaDataValue>> changes;
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i)
        changes.append({dataNotifications[i].ClientHandle, UaDataValue(dataNotifications[i].Value)});
    QvelGuiQueue::post(m_dataGuard, [this, changes] {
        for (const auto& change : changes)
            applyDataChange(change.first, change.second);
    });
}

void QvelServerListPage::applyDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value)
{
    const auto row = m_handleRows.constFind(clientHandle);
    if (row == m_handleRows.constEnd() || !UaStatusCode(value.statusCode()).isGood())
        return;
    if (QTreeWidgetItem* item = m_ui.treeWidget_configuredServers->topLevelItem(row.value()))
        item->setText(1, text(UaVariant(*value.value()).toString()));
}

QSettings* QvelServerListPage::createSettings()
{
    return new QSettings;
}

void QvelServerListPage::deleteSettings(QSettings* settings)
{
    delete settings;
}

QVariant QvelServerListPage::settingValue(QSettings* settings, const QString& key)
{
    if (!settings || m_settingsGroup.isEmpty())
        return QVariant();
    settings->beginGroup(m_settingsGroup);
    const QVariant value = settings->value(key, QVariant());
    settings->endGroup();
    return value;
}

void QvelServerListPage::setSettingValue(QSettings* settings, const QString& key, const QVariant& value)
{
    if (!settings || m_settingsGroup.isEmpty())
        return;
    settings->beginGroup(m_settingsGroup);
    settings->setValue(key, value);
    settings->endGroup();
}

void QvelServerListPage::logMessage(const QString& message)
{
    QvelDevicesPlugin::log(QvelLogLevel::Info, message, serverId);
}

void QvelServerListPage::sltCurrentServerChanged(QTreeWidgetItem* current)
{
    m_ui.pushButton_editServer->setEnabled(current != nullptr);
    m_ui.pushButton_removeServer->setEnabled(current != nullptr);
}

void QvelServerListPage::sltEditServer()
{
    QTreeWidgetItem* item = m_ui.treeWidget_configuredServers->currentItem();
    if (!item)
        return;
    const QVariant data = item->data(0, Qt::UserRole);
    const UaNodeId node = data.userType() == qMetaTypeId<UaNodeId>() ? data.value<UaNodeId>() : UaNodeId();
    emit sigEditNodeId(serverId, m_pageNode, node);
}

void QvelServerListPage::sltRemoveServer()
{
    UaClientSdk::UaSession* session = pageSession();
    QTreeWidgetItem* item = m_ui.treeWidget_configuredServers->currentItem();
    if (!session || !item)
        return;
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_pageNode;
    request.methodId = m_removeMethod;
    request.inputArguments.create(1);
    UaVariant name;
    name.setString(UaString(item->text(0).toUtf8().constData()));
    name.copyTo(&request.inputArguments[0]);
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    UaClientSdk::MethodCallResult result;
    UaStatus status;
    if (!serve(session, [&] { status = session->call(settings, request, result); }))
        return;
    const QString service = QStringLiteral("Call RemoveServer");
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(service, status.statusCode(), serverId, m_pageNode, QString());
        if (showsRemoveFailures())
            QvelPrompt::warning(this, tr("Remove Server Failed"),
                                tr("Calling RemoveServer returned %1").arg(statusText(status.statusCode())),
                                QMessageBox::Ok);
    } else if (result.inputArgumentResults.length() == 1 && !UaStatusCode(result.inputArgumentResults[0]).isGood()) {
        const OpcUa_StatusCode code = result.inputArgumentResults[0];
        QvelDevicesPlugin::logServiceError(service, code, serverId, m_pageNode, tr("for input argument 0"));
        if (showsRemoveFailures())
            QvelPrompt::warning(this, tr("Remove Server Failed"),
                                tr("Calling RemoveServer returned %1 for input argument 0").arg(statusText(code)),
                                QMessageBox::Ok);
    }
    refreshMonitored();
}

void QvelServerListPage::callAdd(const UaVariantArray& arguments)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return;
    const QString method = QLatin1String(addMethodName());
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_pageNode;
    request.methodId = m_addMethod;
    request.inputArguments = arguments;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    UaClientSdk::MethodCallResult result;
    // The session answers the method's own status once the service went through.
    UaStatus status;
    if (!serve(session, [&] { status = session->call(settings, request, result); }))
        return;
    const QString service = QStringLiteral("Call %1").arg(method);
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(service, status.statusCode(), serverId, m_pageNode, QString());
        QvelPrompt::warning(this, tr("Add Server Failed"),
                            tr("Calling %1 returned %2").arg(method, statusText(status.statusCode())), QMessageBox::Ok);
    } else {
        for (OpcUa_UInt32 i = 0; i < result.inputArgumentResults.length(); ++i) {
            const OpcUa_StatusCode code = result.inputArgumentResults[i];
            if (UaStatusCode(code).isGood())
                continue;
            QvelDevicesPlugin::logServiceError(service, code, serverId, m_pageNode,
                                               tr("for input argument %1").arg(i));
            QvelPrompt::warning(this, tr("Add Server Failed"),
                                tr("Calling %1 returned %2 for input argument %3").arg(method, statusText(code)).arg(i),
                                QMessageBox::Ok);
        }
    }
    refreshMonitored();
}

void QvelServerListPage::refreshMonitored()
{
    setActive(false, false);
    readServerList();
    setActive(true, false);
}

bool QvelServerListPage::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* tree = m_ui.treeWidget_configuredServers;
    if (watched == tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A press on an empty area leaves no current row.
            tree->clearSelection();
            tree->setCurrentIndex(QModelIndex());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            sltEditServer();
            return true;
        }
    } else if (watched == tree && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        sltRemoveServer();
        return true;
    }
    return QvelDevicesWidgetSubscription::eventFilter(watched, event);
}
