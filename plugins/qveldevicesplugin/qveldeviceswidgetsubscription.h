#pragma once

#include <atomic>

#include <clientsdk/uasessioncallback.h>
#include <quenvale/qvelsubscriptioncallback.h>
#include <quenvale/qvelcallqueue.h>

#include "qveldeviceswidgetbase.h"

namespace UaClientSdk { class UaSubscription; }

// A page that watches values of its server: one subscription per page, created when
// the document switches the page on and deleted when it switches it off. The page
// creates and deletes its monitored items around it. Callbacks come on SDK threads;
// only the log line is written there, the rest runs on the GUI thread.
class QvelDevicesWidgetSubscription : public QvelDevicesWidgetBase, public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback)
public:
    QvelDevicesWidgetSubscription(QvelApplicationInterface* applicationInterface, QWidget* parent);

    void setActive(bool active, bool second) override;
    // Called right after the subscription attempt, also when it failed.
    virtual void createMonitoredItems() = 0;
    // Called before the subscription is deleted.
    virtual void deleteMonitoredItems() = 0;

    // Logs the change; a Bad status makes the page forget its subscription.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;

    UaClientSdk::UaSubscription* currentSubscription() const { return subscription; }

protected:
    UaClientSdk::UaSubscription* subscription = nullptr;

private:
    void createSubscription();
    void deleteSubscription();

    QvelCallGuard m_guard;
    // Counts the subscriptions made and deleted (GUI thread writes, SDK threads
    // read): a Bad status forgets the subscription it came with, never a later one.
    std::atomic<quint64> m_generation{0};
};
