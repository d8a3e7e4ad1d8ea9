#include "qveldeviceswidgetsubscription.h"

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelsubscriptioncounts.h>

#include "qveldevicesplugin.h"

QvelDevicesWidgetSubscription::QvelDevicesWidgetSubscription(QvelApplicationInterface* applicationInterface,
                                                             QWidget* parent)
    : QvelDevicesWidgetBase(applicationInterface, parent), m_guard(QvelGuiQueue::guardOf(this))
{
}

void QvelDevicesWidgetSubscription::setActive(bool active, bool)
{
    beginPass();
    if (active) {
        createSubscription();
        createMonitoredItems();
    } else {
        deleteMonitoredItems();
        deleteSubscription();
    }
}

void QvelDevicesWidgetSubscription::createSubscription()
{
    UaClientSdk::UaSession* session = applicationInterface ? applicationInterface->session(serverId) : nullptr;
    if (!session || subscription)
        return;
    UaClientSdk::SubscriptionSettings parameters;
    parameters.publishingInterval = 1000;
    parameters.lifetimeCount = 1200;
    parameters.maxKeepAliveCount = 5;
    parameters.maxNotificationsPerPublish = 0;
    parameters.priority = 0;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    parameters.publishingInterval =
        applicationInterface->setting(QStringLiteral("DevicesPlugin.PublishingInterval")).toDouble();
    qvelSubscriptionCounts(parameters.publishingInterval,
                           applicationInterface->setting(QStringLiteral("General.SessionTimeout")).toInt(),
                           applicationInterface->setting(QStringLiteral("General.PublishTimeout")).toUInt(),
                           parameters.lifetimeCount, parameters.maxKeepAliveCount);
    // Before the call: its own reports may come while it runs.
    ++m_generation;
    UaClientSdk::UaSubscription* created = nullptr;
    UaStatus status;
    UaClientSdk::UaSubscriptionCallback* callback = this;
    const ProjectServerId server = serverId;
    if (!serve([&] {
            status = session->createSubscription(settings, callback, 0, parameters, OpcUa_True, &created);
        })) {
        // A newer pass decided what the page holds meanwhile, or the page went: the new
        // subscription is not wanted. A session that went took it along.
        QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
        if (created && app && app->session(server) == session) {
            QvelDevicesPlugin::runCall(nullptr, QvelDevicesPlugin::newCallLane(),
                                       [&] { session->deleteSubscription(settings, &created, 100); });
        }
        return;
    }
    subscription = created;
    if (!status.isGood()) {
        QvelDevicesPlugin::logServiceError(tr("CreateSubscription"), status.statusCode(), serverId, UaNodeId(),
                                           QString());
    }
}

void QvelDevicesWidgetSubscription::deleteSubscription()
{
    UaClientSdk::UaSession* session = applicationInterface ? applicationInterface->session(serverId) : nullptr;
    if (!session || !subscription)
        return;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    UaClientSdk::UaSubscription* former = subscription;
    subscription = nullptr;
    ++m_generation;
    UaStatus status;
    bool connected = false;
    if (!serve([&] {
            status = session->deleteSubscription(settings, &former, 100);
            connected = session->isConnected();
        }))
        return;
    // A server that is gone needs no report of each page it took along.
    if (connected && !status.isGood()) {
        QvelDevicesPlugin::logServiceError(tr("DeleteSubscription"), status.statusCode(), serverId, UaNodeId(),
                                           QString());
    }
}

void QvelDevicesWidgetSubscription::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle,
                                                              const UaStatus& status)
{
    QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
    const QString text = app ? app->statusCodeToString(status.statusCode()) : QString::number(status.statusCode(), 16);
    QvelDevicesPlugin::log(QvelLogLevel::Info,
                           tr("Status of Subscription %1 changed to %2").arg(clientSubscriptionHandle).arg(text),
                           serverId);
    if (!status.isBad())
        return;
    // The field belongs to the GUI thread; the session still owns the object.
    const quint64 generation = m_generation.load();
    QvelGuiQueue::post(m_guard, [this, generation] {
        if (generation == m_generation.load())
            subscription = nullptr;
    });
}
