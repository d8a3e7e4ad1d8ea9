#pragma once

#include <QList>

#include <atomic>
#include <mutex>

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
