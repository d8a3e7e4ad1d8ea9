#include "qvelconnectionpage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelguiqueue.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"

void QvelConnectionStatusUi::setupStatusRows(QWidget* page, QGridLayout* grid)
{
    label = qvelNamed(new QLabel(page), "label");
    lineEdit_name = qvelNamed(new QLineEdit(page), "lineEdit_name");
    lineEdit_name->setEnabled(false);
    pushButton_connect = qvelNamed(new QPushButton(page), "pushButton_connect");
    pushButton_connect->setEnabled(false);
    label_2 = qvelNamed(new QLabel(page), "label_2");
    lineEdit_serverStatus = qvelNamed(new QLineEdit(page), "lineEdit_serverStatus");
    lineEdit_serverStatus->setEnabled(false);
    pushButton_disconnect = qvelNamed(new QPushButton(page), "pushButton_disconnect");
    pushButton_disconnect->setEnabled(false);
    grid->addWidget(label, 0, 0);
    grid->addWidget(lineEdit_name, 0, 1, 1, 2);
    grid->addWidget(pushButton_connect, 0, 3);
    grid->addWidget(label_2, 1, 0);
    grid->addWidget(lineEdit_serverStatus, 1, 1, 1, 2);
    grid->addWidget(pushButton_disconnect, 1, 3);
}

void QvelConnectionStatusUi::retranslateStatusRows(const char* context)
{
    label->setText(QCoreApplication::translate(context, "Name"));
    pushButton_connect->setText(QCoreApplication::translate(context, "Connect"));
    label_2->setText(QCoreApplication::translate(context, "Server Status"));
    pushButton_disconnect->setText(QCoreApplication::translate(context, "Disconnect"));
}

QvelConnectionPage::QvelConnectionPage(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelDevicesWidgetSubscription(applicationInterface, parent), m_dataGuard(QvelGuiQueue::guardOf(this))
{
}

QvelConnectionPage::~QvelConnectionPage()
{
    // The session would go on calling a page that is gone.
    if (subscription)
        setActive(false, false);
}

void QvelConnectionPage::setStatusWidgets(QLineEdit* status, QPushButton* connectButton,
                                          QPushButton* disconnectButton)
{
    m_statusEdit = status;
    m_connectButton = connectButton;
    m_disconnectButton = disconnectButton;
    connect(status, &QLineEdit::textChanged, this, &QvelConnectionPage::sltServerStatusChanged);
    connect(connectButton, &QPushButton::clicked, this, &QvelConnectionPage::sltConnect);
    connect(disconnectButton, &QPushButton::clicked, this, &QvelConnectionPage::sltDisconnect);
}

UaClientSdk::UaSession* QvelConnectionPage::pageSession() const
{
    return applicationInterface ? applicationInterface->session(serverId) : nullptr;
}

UaClientSdk::ServiceSettings QvelConnectionPage::serviceSettings() const
{
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    return settings;
}

OpcUa_UInt16 QvelConnectionPage::namespaceIndex(const QString& uri) const
{
    const int index = m_namespaceUris.indexOf(uri);
    return index < 0 || index > 65535 ? 65535 : OpcUa_UInt16(index);
}

void QvelConnectionPage::setNode(const UaNodeId& node, int, const QStringList& namespaceUris, ProjectServerId server)
{
    m_pageNode = node;
    m_namespaceUris = namespaceUris;
    serverId = server;
    beginPass();
    if (readConfiguration())
        resetEdits();
}

void QvelConnectionPage::refresh()
{
    beginPass();
    if (readConfiguration())
        resetEdits();
}

bool QvelConnectionPage::callMethod(const QString& name, const UaNodeId& method, const UaVariantArray& arguments)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return true;
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_pageNode;
    request.methodId = method;
    request.inputArguments = arguments;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    UaClientSdk::MethodCallResult result;
    // The session answers the method's own status once the service went through.
    UaStatus status;
    if (!serve(session, [&] { status = session->call(settings, request, result); }))
        return false;
    const QString service = QStringLiteral("Call %1").arg(name);
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(service, status.statusCode(), serverId, m_pageNode, QString());
        return true;
    }
    for (OpcUa_UInt32 i = 0; i < result.inputArgumentResults.length(); ++i) {
        if (!UaStatusCode(result.inputArgumentResults[i]).isGood())
            QvelDevicesPlugin::logServiceError(service, result.inputArgumentResults[i], serverId, m_pageNode,
                                               tr("for input argument %1").arg(i));
    }
    return true;
}

void QvelConnectionPage::sltConnect()
{
    if (!pageSession())
        return;
    if (callMethod(QStringLiteral("Connect"), m_connectMethod, UaVariantArray()))
        readConfiguration();
}

void QvelConnectionPage::sltDisconnect()
{
    if (!pageSession())
        return;
    if (callMethod(QStringLiteral("Disconnect"), m_disconnectMethod, UaVariantArray()))
        readConfiguration();
}

void QvelConnectionPage::sltServerStatusChanged()
{
    const bool disconnected = m_statusEdit->text() == QLatin1String("Disconnected");
    m_connectButton->setEnabled(disconnected);
    m_disconnectButton->setEnabled(!disconnected);
}

void QvelConnectionPage::createMonitoredItems()
{
    m_statusHandle = 0;
    if (!subscription)
        return;
    UaMonitoredItemCreateRequests requests;
    requests.create(1);
    m_statusNode.copyTo(&requests[0].ItemToMonitor.NodeId);
    requests[0].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
    requests[0].MonitoringMode = OpcUa_MonitoringMode_Reporting;
    const OpcUa_UInt32 handle = m_nextHandle++;
    requests[0].RequestedParameters.ClientHandle = handle;
    requests[0].RequestedParameters.SamplingInterval =
        applicationInterface->setting(QStringLiteral("DevicesPlugin.SamplingInterval")).toDouble();
    requests[0].RequestedParameters.QueueSize = 1;
    UaClientSdk::ServiceSettings settings = serviceSettings();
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
    } else if (results.length() == 1 && OpcUa_IsBad(results[0].StatusCode)) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), results[0].StatusCode, serverId,
                                           m_statusNode, QString());
    } else if (results.length() == 1) {
        m_statusItemId = results[0].MonitoredItemId;
        m_statusHandle = handle;
    }
}

void QvelConnectionPage::deleteMonitoredItems()
{
    m_statusHandle = 0;
    if (!subscription)
        return;
    UaUInt32Array ids;
    ids.create(1);
    ids[0] = m_statusItemId;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    UaStatusCodeArray results;
    UaStatus status;
    UaClientSdk::UaSubscription* from = subscription;
    if (!serve([&] { status = from->deleteMonitoredItems(settings, ids, results); }))
        return;
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), status.statusCode(), serverId,
                                           UaNodeId(), QString());
    } else if (results.length() == 1 && OpcUa_IsBad(results[0])) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), results[0], serverId, UaNodeId(),
                                           tr("for MonitoredItemId %1").arg(m_statusItemId));
    }
}

void QvelConnectionPage::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                    const UaDiagnosticInfos&)
{
    // SDK thread: the texts are taken here and shown on the GUI thread.
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i) {
        const OpcUa_DataValue& value = dataNotifications[i].Value;
        if (!UaStatusCode(value.StatusCode).isGood())
            continue;
        const OpcUa_UInt32 handle = dataNotifications[i].ClientHandle;
        const QString text = QString::fromUtf8(UaVariant(value.Value).toString().toUtf8());
        QvelGuiQueue::post(m_dataGuard, [this, handle, text] { applyStatus(handle, text); });
    }
}

void QvelConnectionPage::applyStatus(OpcUa_UInt32 clientHandle, const QString& text)
{
    if (clientHandle != 0 && clientHandle == m_statusHandle)
        m_statusEdit->setText(text);
}
