#include "qveldeviceswidgetsubscription.h"

#include <QList>

#include <mutex>
#include <utility>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelsubscriptioncounts.h>

#include "qveldevicesplugin.h"

// The callback the session knows instead of the page: it passes the callbacks on
// while the page is there and keeps the subscriptions a step made until the page's
// done takes them. It lives until the last of its subscriptions is deleted.
class QvelDevicesWidgetSubscription::Relay : public UaClientSdk::UaSubscriptionCallback
{
public:
    explicit Relay(UaClientSdk::UaSubscriptionCallback* page) : m_page(page) {}

    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_page)
            m_page->subscriptionStatusChanged(clientSubscriptionHandle, status);
    }
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_page)
            m_page->dataChange(clientSubscriptionHandle, dataNotifications, diagnosticInfos);
    }
    void newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_page)
            m_page->newEvents(clientSubscriptionHandle, eventFieldList);
    }

    // Step thread: false when the page went, and the step deletes what it made.
    bool keep(UaClientSdk::UaSubscription* made)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_page)
            return false;
        m_made << made;
        return true;
    }
    // GUI thread, in the step's done.
    void take(UaClientSdk::UaSubscription* made)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_made.removeOne(made);
    }
    // GUI thread: no callback reaches the page once this returns (one under way ends
    // first); what steps made and no done took is returned.
    QList<UaClientSdk::UaSubscription*> detach()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_page = nullptr;
        return std::exchange(m_made, {});
    }

private:
    std::mutex m_mutex;
    UaClientSdk::UaSubscriptionCallback* m_page;
    QList<UaClientSdk::UaSubscription*> m_made;
};

QvelDevicesWidgetSubscription::QvelDevicesWidgetSubscription(QvelApplicationInterface* applicationInterface,
                                                             QWidget* parent)
    : QvelDevicesWidgetBase(applicationInterface, parent), m_relay(std::make_shared<Relay>(this)),
      m_guard(QvelGuiQueue::guardOf(this))
{
}

QvelDevicesWidgetSubscription::~QvelDevicesWidgetSubscription()
{
    releaseSubscription();
}

void QvelDevicesWidgetSubscription::setActive(bool active, bool)
{
    // Each part is a flow of its own: the next begins once the one before has ended.
    if (active) {
        run([this](QvelFlow& flow) { createSubscription(flow); });
        run([this](QvelFlow& flow) { createMonitoredItems(flow); });
    } else {
        run([this](QvelFlow& flow) { deleteMonitoredItems(flow); });
        run([this](QvelFlow& flow) { deleteSubscription(flow); });
    }
}

void QvelDevicesWidgetSubscription::leaveServer()
{
    QvelDevicesWidgetBase::leaveServer();
    releaseSubscription();
    m_relay = std::make_shared<Relay>(this);
}

void QvelDevicesWidgetSubscription::releaseSubscription()
{
    if (!m_relay)
        return;
    QList<UaClientSdk::UaSubscription*> doomed = m_relay->detach();
    if (subscription)
        doomed << subscription;
    subscription = nullptr;
    ++m_generation;
    UaClientSdk::UaSession* session = pageSessionNow();
    if (session && !doomed.isEmpty()) {
        UaClientSdk::ServiceSettings settings;
        settings.callTimeout =
            OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
        // The relay stays until the session has let go of the subscriptions.
        QvelFlows::handOff([session, settings, doomed, relay = m_relay]() mutable {
            for (UaClientSdk::UaSubscription* former : doomed)
                session->deleteSubscription(settings, &former, 100);
        });
    }
    m_relay.reset();
}

void QvelDevicesWidgetSubscription::createSubscription(QvelFlow& flow)
{
    UaClientSdk::UaSession* session = pageSessionNow();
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
    auto made = std::make_shared<UaClientSdk::UaSubscription*>(nullptr);
    auto status = std::make_shared<UaStatus>();
    const std::shared_ptr<Relay> relay = m_relay;
    flow.step([session, settings, parameters, relay, made, status]() mutable {
            *status = session->createSubscription(settings, relay.get(), 0, parameters, OpcUa_True, made.get());
            // The page went meanwhile: the new subscription is nobody's.
            if (*made && !relay->keep(*made))
                session->deleteSubscription(settings, made.get(), 100);
        },
        [this, made, status, relay] {
            relay->take(*made);
            subscription = *made;
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(tr("CreateSubscription"), status->statusCode(), serverId,
                                                   UaNodeId(), QString());
            }
        });
}

void QvelDevicesWidgetSubscription::deleteSubscription(QvelFlow& flow)
{
    UaClientSdk::UaSession* session = pageSessionNow();
    if (!session || !subscription)
        return;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    UaClientSdk::UaSubscription* former = subscription;
    subscription = nullptr;
    ++m_generation;
    auto status = std::make_shared<UaStatus>();
    auto connected = std::make_shared<bool>(false);
    // The relay stays until the session has let go of the subscription.
    flow.step([session, settings, former, status, connected, relay = m_relay]() mutable {
            *status = session->deleteSubscription(settings, &former, 100);
            *connected = session->isConnected();
        },
        [this, status, connected] {
            // A server that is gone needs no report of each page it took along.
            if (*connected && !status->isGood()) {
                QvelDevicesPlugin::logServiceError(tr("DeleteSubscription"), status->statusCode(), serverId,
                                                   UaNodeId(), QString());
            }
        });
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
