#pragma once

#include <memory>
#include <mutex>

#include <QSemaphore>

#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/jobs/qvelsessionlives.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>
#include <uabase/uaarrays.h>
#include <uabase/uastructurearrays.h>

#include "qvelactionbase.h"
#include "qvelperformancetimer.h"

// What the monitored-item and subscribe tests share: the requests of a node count
// and the checked create and delete calls. Callbacks of its subscriptions come on
// the session's callback thread, through a relay: a subscription the session's end took
// along may report until the session has deleted it, after this test is gone.
class QvelActionItems : public QvelActionBase, public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
public:
    QvelActionItems(QvelPerformanceJob* job, const QvelActionSetup& setup);
    ~QvelActionItems() override;

    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void keepAlive(OpcUa_UInt32) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

protected:
    // Clears the stop flag and the status, takes the call timeout.
    void startRun();
    // The session owns a subscription it made, which its disconnect deletes: what the
    // tests keep of it carries the session's life it was made in, and every call through
    // it runs within a use of that life. Once it ended (the test's Disconnected report may
    // still be on its way) a call is not made and answers BadConnectionClosed, as the
    // closed session would.
    using Subscription = QvelGuiQueue::Kept<UaClientSdk::UaSubscription>;
    // Null (traced, status set) when the session could not make it.
    Subscription createSubscription(UaClientSdk::SubscriptionSettings& subscriptionSettings);
    // False (traced, status set) when the session refused; true once the session's end
    // took it along.
    bool deleteSubscription(const Subscription& subscription);
    // nodeCount items, item i on node i mod the list's size, client handle i.
    void buildItems(int nodeCount, double samplingInterval, OpcUa_UInt32 queueSize);
    // Creates the built items; ids gets the ids of the results that came back.
    // Good, or the failing status (traced), Bad for a failing item or a result
    // count that does not match the request.
    OpcUa_StatusCode createItems(const Subscription& subscription, UaUInt32Array& ids);
    // nodeTexts: a failing item is named by its node (monitored test), else by its id.
    OpcUa_StatusCode deleteItems(const Subscription& subscription, const UaUInt32Array& ids, bool nodeTexts);
    // The session's end took subscription along, or the Disconnected report came.
    bool gone(const Subscription& subscription) const
    {
        return m_bDisconnected.load() || !QvelGuiQueue::lives(subscription);
    }
    UaClientSdk::ServiceSettings& serviceSettings();
    QString nodeText(const OpcUa_NodeId& nodeId) const;

    // No report reaches the test once this returns (one under way ends first); the most
    // derived destructor calls it before its members go.
    void detachReports() { m_relay->detach(); }

    UaMonitoredItemCreateRequests m_requests;

private:
    const std::shared_ptr<QvelSubscriptionRelay> m_relay;
};

// Times CreateMonitoredItems and DeleteMonitoredItems of every node count in one
// subscription for the whole run.
class QvelActionMonitored : public QvelActionItems
{
    Q_OBJECT
public:
    QvelActionMonitored(QvelPerformanceJob* job, const QvelActionSetup& setup);
    ~QvelActionMonitored() override { detachReports(); }

    QvelPerformanceAction action() const override { return ActionMonitoredItems; }
    QList<QvelActionResult> run() override;

protected:
    QString testName(int nodeCount) const override;
    // The frame of the service tests is not used.
    void buildRequest(int) override {}
    bool callOnce() override { return false; }
    QString deviationText(double reference, double cumulative) const override;
    QString accuracyText(int calls) const override;

private:
    bool stopped() const { return aborted() || m_bDisconnected.load(); }
    // One series of a node count into the two results; false when a call failed.
    bool measure(const Subscription& subscription, QvelActionResult& create, QvelActionResult& remove);
};

// Measures how regularly a server delivers data changes: per node count a
// subscription of one item per node, the interval between data-change callbacks
// and the notifications of each.
class QvelActionSubscribe : public QvelActionItems
{
    Q_OBJECT
public:
    QvelActionSubscribe(QvelPerformanceJob* job, const QvelActionSetup& setup);
    ~QvelActionSubscribe() override { detachReports(); }

    QvelPerformanceAction action() const override { return ActionSubscribe; }
    QList<QvelActionResult> run() override;

    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;

    // The wait for one data change of a subscription with these revised values, ms.
    static int waitTime(double interval, OpcUa_UInt32 maxKeepAliveCount);

protected:
    QString testName(int nodeCount) const override;
    void buildRequest(int) override {}
    bool callOnce() override { return false; }
    QString deviationText(double reference, double cumulative) const override;
    QString accuracyText(int calls) const override;
    // A stop ends the wait for the next data change at once.
    void wake() override { m_semaphore.release(); }

private:
    // Waits for one data change; false (traced, status Bad) after waitMs without one.
    bool awaitDataChange(int waitMs);
    void closeWindow();

    double m_dSamplingInterval;
    double m_dPublishingInterval;
    int m_iQueueSize;
    int m_sessionTimeout;
    unsigned int m_publishTimeout;
    // A standard lock, which a thread checker sees, guards the result pointers.
    std::mutex m_mutex;
    QSemaphore m_semaphore{0};
    QvelPerformanceTimer m_timer;
    bool m_bFirstDataChange = true;
    QvelActionResult* m_pIntervalResult = nullptr;
    QvelActionResult* m_pNotificationResult = nullptr;
};
