#include "qveldeviceswidgetsubscription.h"

#include <QList>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelsubscriptioncounts.h>

#include "qveldevicesplugin.h"

QvelDevicesWidgetSubscription::QvelDevicesWidgetSubscription(QvelApplicationInterface* applicationInterface,
                                                             QWidget* parent)
    : QvelDevicesWidgetBase(applicationInterface, parent), m_relay(std::make_shared<QvelSubscriptionRelay>(this)),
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
    m_relay = std::make_shared<QvelSubscriptionRelay>(this);
}

void QvelDevicesWidgetSubscription::releaseSubscription()
{
    if (!m_relay)
        return;
    QList<QvelSubscriptionRelay::Kept> doomed = m_relay->detach();
    if (subscription)
        doomed << subscription;
    subscription = {};
    ++m_generation;
    UaClientSdk::UaSession* session = pageSessionNow();
    if (session && !doomed.isEmpty()) {
        UaClientSdk::ServiceSettings settings;
        settings.callTimeout =
            OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
        // The relay stays until the session has let go of the subscriptions.
        QvelFlows::handOff([session, settings, doomed, relay = m_relay]() mutable {
            for (const QvelSubscriptionRelay::Kept& former : doomed)
                QvelSubscriptionRelay::deleteKept(session, settings, former, relay);
        });
    } else {
        // The server went: its session, whose deletion may still be under way, deletes them.
        for (const QvelSubscriptionRelay::Kept& former : doomed)
            QvelGuiQueue::keepUntilDeleted(former.session, former.life, m_relay);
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
    auto made = std::make_shared<QvelSubscriptionRelay::Kept>();
    auto status = std::make_shared<UaStatus>();
    const std::shared_ptr<QvelSubscriptionRelay> relay = m_relay;
    flow.step([session, settings, parameters, relay, made, status]() mutable {
            // The object made is the session's until the end of the life it was made in.
            const QvelGuiQueue::LifeUse use(session);
            UaClientSdk::UaSubscription* created = nullptr;
            *status = session->createSubscription(settings, relay.get(), 0, parameters, OpcUa_True, &created);
            *made = use.keep(created);
            // The page went meanwhile: the new subscription is nobody's.
            if (created && !relay->keep(*made)) {
                QvelSubscriptionRelay::deleteKept(session, settings, *made, relay);
                *made = {};
            }
        },
        [this, made, status, relay] {
            relay->take(made->object);
            // A Disconnect came meanwhile: the session's end takes the subscription along.
            subscription = QvelGuiQueue::lives(*made) ? *made : QvelSubscriptionRelay::Kept();
            if (*made && !subscription)
                QvelGuiQueue::keepUntilDeleted(made->session, made->life, relay);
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
    const QvelSubscriptionRelay::Kept former = subscription;
    subscription = {};
    ++m_generation;
    auto status = std::make_shared<UaStatus>();
    auto connected = std::make_shared<bool>(false);
    // The relay stays until the session has let go of the subscription. Once its life
    // ended the session deleted it itself: nothing asked, nothing failed.
    flow.step([session, settings, former, status, connected, relay = m_relay]() mutable {
            if (QvelSubscriptionRelay::deleteKept(session, settings, former, relay, status.get()))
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
    // The field belongs to the GUI thread; the session still owns the object, which
    // reports to the relay until the session has deleted it.
    const quint64 generation = m_generation.load();
    QvelGuiQueue::post(m_guard, [this, generation] {
        if (generation != m_generation.load())
            return;
        QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, m_relay);
        subscription = {};
    });
}

void QvelDevicesWidgetSubscription::callThrough(QvelFlow& flow, std::function<void(UaClientSdk::UaSubscription*)> work,
                                                std::function<void()> done)
{
    const QvelSubscriptionRelay::Kept through = subscription;
    auto asked = std::make_shared<bool>(false);
    flow.step([through, work = std::move(work), asked] { *asked = QvelGuiQueue::useKept(through, work); },
              [asked, done = std::move(done)] {
                  if (*asked)
                      done();
              });
}
