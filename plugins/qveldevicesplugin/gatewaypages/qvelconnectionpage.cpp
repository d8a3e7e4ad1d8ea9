/*
 * Drives the connection object behind a gateway page: its status rows, the Connect and Disconnect
 * calls and the monitored status value. Work runs as steps of a QvelFlow, and results are kept in
 * shared pointers so that a step's work and its follow-up see the same objects. A reading carries
 * a pass number, and a reading whose pass is no longer wanted is not started. A status change
 * travels from dataChange through the GUI queue to applyStatus, whose setText makes the line
 * edit's textChanged signal switch the two buttons. m_statusHandle ties these together: it names
 * the one item whose changes may be shown, with 0 for none.
 */
#include "qvelconnectionpage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"

// Both buttons start disabled and stay so until the first change of the status text lets
// sltServerStatusChanged choose one. The line edits span columns 1 and 2, so the buttons sit in
// column 3 and a form can go on from row 2 of the same grid.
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

// The context comes from the calling form, so these shared rows are looked up among that form's
// own translations. Only fixed captions are set; name and status keep their values when the
// language changes.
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
    releaseSubscription();
}

// To be called once, after the widgets exist and before a status can arrive: the status slots use
// these pointers unchecked, and a second call would connect the signals twice.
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

// Null without an application interface, so callers test the result before they use it.
UaClientSdk::UaSession* QvelConnectionPage::pageSession() const
{
    return applicationInterface ? applicationInterface->session(serverId) : nullptr;
}

// Reads the timeout afresh for each service call, so a changed setting counts from the next call
// on. Needs a non-null applicationInterface, which callMethod has ensured by getting a session
// first.
UaClientSdk::ServiceSettings QvelConnectionPage::serviceSettings() const
{
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    return settings;
}

// A URI's position in the list is its index, so the third entry gives 2. An unknown URI gives
// 65535 rather than 0, because 0 is the OPC UA namespace itself and a node id built with it could
// name a real standard node.
OpcUa_UInt16 QvelConnectionPage::namespaceIndex(const QString& uri) const
{
    const int index = m_namespaceUris.indexOf(uri);
    return index < 0 || index > 65535 ? 65535 : OpcUa_UInt16(index);
}

void QvelConnectionPage::setNode(const UaNodeId& node, int, const QStringList& namespaceUris, ProjectServerId server)
{
    // The pass is taken before the flow runs, so a later setNode or refresh can outdate this one
    // while it still waits. The node and server are stored even then; only the reading is skipped.
    const quint64 pass = beginPass();
    run([this, node, namespaceUris, server, pass](QvelFlow& flow) {
        m_pageNode = node;
        m_namespaceUris = namespaceUris;
        // Must be set before readConfiguration, since pageSession looks the session up by it.
        serverId = server;
        if (passWanted(pass))
            readConfiguration(flow, pass, [this] { resetEdits(); });
    });
}

void QvelConnectionPage::refresh()
{
    reread(true);
}

void QvelConnectionPage::reread(bool resetAfter)
{
    const quint64 pass = beginPass();
    run([this, pass, resetAfter](QvelFlow& flow) {
        if (passWanted(pass))
            readConfiguration(flow, pass, [this, resetAfter] {
                if (resetAfter)
                    resetEdits();
            });
    });
}

// The continuation also runs without a session and after a failed call, so a caller's rereading
// still takes place and shows the gateway's real state. It is dropped only when the session has
// changed meanwhile.
void QvelConnectionPage::callMethod(QvelFlow& flow, const QString& name, const UaNodeId& method,
                                    const UaVariantArray& arguments, Then then)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return then();
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_pageNode;
    request.methodId = method;
    request.inputArguments = arguments;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto result = std::make_shared<UaClientSdk::MethodCallResult>();
    // The session answers the method's own status once the service went through.
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, request, result, status]() mutable {
            *status = session->call(settings, request, *result);
        },
        [this, session, name, result, status, then] {
            if (!sameSession(session))
                return;
            const QString service = QStringLiteral("Call %1").arg(name);
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(service, status->statusCode(), serverId, m_pageNode, QString());
                return then();
            }
            for (OpcUa_UInt32 i = 0; i < result->inputArgumentResults.length(); ++i) {
                // The index counts from 0, so a rejected first argument is logged as input
                // argument 0.
                if (!UaStatusCode(result->inputArgumentResults[i]).isGood())
                    QvelDevicesPlugin::logServiceError(service, result->inputArgumentResults[i], serverId, m_pageNode,
                                                       tr("for input argument %1").arg(i));
            }
            then();
        });
}

void QvelConnectionPage::sltConnect()
{
    if (!pageSession())
        return;
    // Uses the current pass instead of beginning one, so a reading already under way is not
    // outdated by the click. The empty continuation after the rereading leaves the user's unsaved
    // edits alone.
    const quint64 pass = currentPass();
    run([this, pass](QvelFlow& flow) {
        // The flow is captured by value because the continuation can run after this lambda has
        // returned; mutable lets the copy be passed on as a non-const reference.
        callMethod(flow, QStringLiteral("Connect"), m_connectMethod, UaVariantArray(),
                   [this, flow, pass]() mutable { readConfiguration(flow, pass, [] {}); });
    });
}

void QvelConnectionPage::sltDisconnect()
{
    if (!pageSession())
        return;
    const quint64 pass = currentPass();
    run([this, pass](QvelFlow& flow) {
        callMethod(flow, QStringLiteral("Disconnect"), m_disconnectMethod, UaVariantArray(),
                   [this, flow, pass]() mutable { readConfiguration(flow, pass, [] {}); });
    });
}

void QvelConnectionPage::sltServerStatusChanged()
{
    // Any text but "Disconnected", even an empty one, offers Disconnect, so exactly one button is
    // enabled after each change.
    const bool disconnected = m_statusEdit->text() == QLatin1String("Disconnected");
    m_connectButton->setEnabled(disconnected);
    m_disconnectButton->setEnabled(!disconnected);
}

void QvelConnectionPage::createMonitoredItems(QvelFlow& flow)
{
    // No item counts as current until the server has confirmed the new one.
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
    // A queue of one keeps just the newest value, which is enough for a status display.
    requests[0].RequestedParameters.QueueSize = 1;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto results = std::make_shared<UaMonitoredItemCreateResults>();
    auto status = std::make_shared<UaStatus>();
    callThrough(flow, [settings, requests, results, status](UaClientSdk::UaSubscription* onto) mutable {
            *status = onto->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Server, requests, *results);
        },
        [this, handle, results, status] {
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), status->statusCode(),
                                                   serverId, UaNodeId(), QString());
            } else if (results->length() == 1 && OpcUa_IsBad((*results)[0].StatusCode)) {
                // Only a bad code counts as failure here; an uncertain one still falls through to
                // the branch that adopts the item.
                QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), (*results)[0].StatusCode,
                                                   serverId, m_statusNode, QString());
            } else if (results->length() == 1) {
                m_statusItemId = (*results)[0].MonitoredItemId;
                m_statusHandle = handle;
            }
        });
}

void QvelConnectionPage::deleteMonitoredItems(QvelFlow& flow)
{
    // Cleared before the request goes out, so changes already queued for the old item no longer
    // reach the page.
    m_statusHandle = 0;
    if (!subscription)
        return;
    UaUInt32Array ids;
    ids.create(1);
    ids[0] = m_statusItemId;
    // Copied for the log text, as m_statusItemId may hold a newer item's id by the time the answer
    // arrives.
    const OpcUa_UInt32 itemId = m_statusItemId;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto results = std::make_shared<UaStatusCodeArray>();
    auto status = std::make_shared<UaStatus>();
    callThrough(flow, [settings, ids, results, status](UaClientSdk::UaSubscription* from) mutable {
            *status = from->deleteMonitoredItems(settings, ids, *results);
        },
        [this, itemId, results, status] {
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), status->statusCode(),
                                                   serverId, UaNodeId(), QString());
            } else if (results->length() == 1 && OpcUa_IsBad((*results)[0])) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), (*results)[0], serverId,
                                                   UaNodeId(), tr("for MonitoredItemId %1").arg(itemId));
            }
        });
}

void QvelConnectionPage::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                    const UaDiagnosticInfos&)
{
    // SDK thread: the texts are taken here and shown on the GUI thread.
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i) {
        const OpcUa_DataValue& value = dataNotifications[i].Value;
        // A value that is not good is passed over, so the last good status text stays on display.
        if (!UaStatusCode(value.StatusCode).isGood())
            continue;
        const OpcUa_UInt32 handle = dataNotifications[i].ClientHandle;
        const QString text = QString::fromUtf8(UaVariant(value.Value).toString().toUtf8());
        QvelGuiQueue::post(m_dataGuard, [this, handle, text] { applyStatus(handle, text); });
    }
}

// If item 1 was replaced by item 2, a change still queued with handle 1 fails the comparison with
// 2 and is ignored. The test for 0 keeps a zero handle from matching while no item is current.
void QvelConnectionPage::applyStatus(OpcUa_UInt32 clientHandle, const QString& text)
{
    if (clientHandle != 0 && clientHandle == m_statusHandle)
        m_statusEdit->setText(text);
}
