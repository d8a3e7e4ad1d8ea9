#pragma once

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>

#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/jobs/qvelsessionlives.h>

// The callback a session knows instead of a view, model or document: it passes the
// reports on while its owner is there, and keeps the subscriptions a flow's step made
// until the step's done takes them (or the owner goes, or the flow is overtaken). The
// owner holds it by shared ownership, and so does each hand-off that deletes one of
// its subscriptions: it lives until the last subscription reporting to it is gone.
class QvelSubscriptionRelay : public UaClientSdk::UaSubscriptionCallback
{
public:
    explicit QvelSubscriptionRelay(UaClientSdk::UaSubscriptionCallback* owner) : m_owner(owner) {}

    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void keepAlive(OpcUa_UInt32 clientSubscriptionHandle) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList) override;

    // What is kept of a subscription: with the session's life it was made in, so that
    // whoever deletes it later calls through it only while that life lasts.
    using Kept = QvelGuiQueue::Kept<UaClientSdk::UaSubscription>;

    // Step thread: false when the owner went (or the flow of stop was overtaken);
    // the step then deletes what it made itself.
    bool keep(const Kept& made);
    bool keep(const Kept& made, const std::atomic<bool>& stop);
    // Step thread: deletes subscription through session within a use of its life; false,
    // nothing asked, once that life ended. One the session keeps (its life ended and it
    // deletes it itself, or it refused the call at a disconnect under way) keeps holder,
    // what it reports to, until the session has deleted it. status: the call's, if asked.
    static bool deleteKept(UaClientSdk::UaSession* session, UaClientSdk::ServiceSettings& settings,
                           const Kept& subscription, const std::shared_ptr<void>& holder, UaStatus* status = nullptr)
    {
        UaClientSdk::UaSubscription* left = nullptr;
        const bool asked = QvelGuiQueue::useKept(subscription, holder, [&](UaClientSdk::UaSubscription* own) {
            const UaStatus deleted = session->deleteSubscription(settings, &own, 100);
            if (status)
                *status = deleted;
            left = own;
        });
        if (left)
            QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, holder);
        return asked;
    }

    // GUI thread, in the step's done.
    void take(UaClientSdk::UaSubscription* made);
    // GUI thread: the flow of stop is overtaken; what steps made and no done took is
    // returned.
    QList<Kept> stop(std::atomic<bool>& stop);
    // GUI thread: no report reaches the owner once this returns (one under way ends
    // first); what steps made and no done took is returned.
    QList<Kept> detach();

private:
    mutable std::mutex m_mutex;
    UaClientSdk::UaSubscriptionCallback* m_owner; // guarded by m_mutex
    QList<Kept> m_made;                           // guarded by m_mutex
};
