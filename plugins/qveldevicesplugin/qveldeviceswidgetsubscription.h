#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <clientsdk/uasessioncallback.h>
#include <quenvale/qvelsubscriptioncallback.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>
#include <quenvale/qvelcallqueue.h>

#include "qveldeviceswidgetbase.h"

namespace UaClientSdk { class UaSubscription; }

// A page that watches values of its server: one subscription per page, created when
// the document switches the page on and deleted when it switches it off. The page
// creates and deletes its monitored items around it, each a step of the same flow
// order. Callbacks come on SDK threads through a relay the page detaches as it goes,
// so none reaches a page that is gone; only the log line is written there, the rest
// runs on the GUI thread.
class QvelDevicesWidgetSubscription : public QvelDevicesWidgetBase, public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback)
public:
    QvelDevicesWidgetSubscription(QvelApplicationInterface* applicationInterface, QWidget* parent);
    ~QvelDevicesWidgetSubscription() override;

    void setActive(bool active, bool second) override;
    // The subscription is left to the session: its deletion is handed to a step, and
    // the page makes a new one when it is switched on again.
    void leaveServer() override;
    // Started in a flow of the page right after the subscription attempt, also when it failed.
    virtual void createMonitoredItems(QvelFlow& flow) = 0;
    // Started in a flow of the page before the subscription is deleted.
    virtual void deleteMonitoredItems(QvelFlow& flow) = 0;

    // Logs the change; a Bad status makes the page forget its subscription.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;

    UaClientSdk::UaSubscription* currentSubscription() const { return subscription.object; }

protected:
    // The first thing the destructor of a page that takes callbacks does: none reaches
    // it afterwards, and its subscription is deleted beside the window, the page no
    // longer waiting for that.
    void releaseSubscription();
    // A step of flow whose work calls through the page's subscription, within a use of the
    // session's life it was made in; done follows on the GUI thread, unless that life had
    // ended: the session deleted the subscription, and its items with it, so nothing was
    // asked and nothing failed.
    void callThrough(QvelFlow& flow, std::function<void(UaClientSdk::UaSubscription*)> work,
                     std::function<void()> done);

    // The session owns the object, which its disconnect deletes: kept with the session's
    // life it came from, and called through only within a use of that life.
    QvelSubscriptionRelay::Kept subscription;

private:

    void createSubscription(QvelFlow& flow);
    void deleteSubscription(QvelFlow& flow);

    std::shared_ptr<QvelSubscriptionRelay> m_relay;
    QvelCallGuard m_guard;
    // Counts the subscriptions made and deleted (GUI thread writes, SDK threads
    // read): a Bad status forgets the subscription it came with, never a later one.
    std::atomic<quint64> m_generation{0};
};
