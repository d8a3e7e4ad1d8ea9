/*
 * Runs two timed tests on an OPC UA session: how long creating and deleting monitored items takes,
 * and how regularly data changes arrive. Both run() methods reset the state with startRun(), build
 * the item requests for a node count, go through the checked create and delete calls and collect
 * results per count. The first keeps one subscription for the whole run, the second makes a new
 * one for each count. Data changes come on callback threads, which write through result pointers
 * under a mutex and release a semaphore the test thread waits on. m_status carries a failure out
 * of the helpers, and a bad one at the end stops the job.
 */
#include "qvelactionsubscribe.h"

#include <QElapsedTimer>
#include <mutex>

#include <cmath>

#include <clientsdk/uasession.h>
#include <quenvale/qvelsubscriptioncounts.h>

#include "qvelnodemodel.h"
#include "qvelperformancejob.h"

using UaClientSdk::UaSubscription;

namespace {
double sum(const QVector<double>& values)
{
    double total = 0.0;
    for (double value : values)
        total += value;
    return total;
}
} // namespace

// The relay, not this object, is what the session gets as its callback. It is shared so that
// deleteSubscription() can pass it on and it can outlive the test.
QvelActionItems::QvelActionItems(QvelPerformanceJob* job, const QvelActionSetup& setup)
    : QvelActionBase(job, setup), m_relay(std::make_shared<QvelSubscriptionRelay>(this))
{
}

QvelActionItems::~QvelActionItems()
{
    // The two test classes have already detached in their own destructors, because by now their
    // members and overrides are gone.
    detachReports();
}

UaClientSdk::ServiceSettings& QvelActionItems::serviceSettings()
{
    return m_callSettings;
}

QString QvelActionItems::nodeText(const OpcUa_NodeId& nodeId) const
{
    return QString::fromUtf8(UaNodeId(nodeId).toFullString().toUtf8());
}

void QvelActionItems::buildItems(int nodeCount, double samplingInterval, OpcUa_UInt32 queueSize)
{
    // A negative count becomes 0 here; converted to unsigned as it stands it would ask for a huge
    // array.
    m_requests.create(OpcUa_UInt32(qMax(nodeCount, 0)));
    const int nodes = m_vecNodes.size();
    // The test for nodes keeps the modulo below from dividing by zero when the list is empty.
    for (OpcUa_UInt32 i = 0; i < m_requests.length() && nodes > 0; ++i) {
        OpcUa_MonitoredItemCreateRequest& request = m_requests[i];
        // Items go round the list, so a count may exceed it: 5 items on 3 nodes use nodes 0, 1, 2,
        // 0, 1.
        m_vecNodes.at(int(i % OpcUa_UInt32(nodes)))->nodeId.copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        request.MonitoringMode = OpcUa_MonitoringMode_Reporting;
        request.RequestedParameters.ClientHandle = i;
        request.RequestedParameters.SamplingInterval = samplingInterval;
        request.RequestedParameters.QueueSize = queueSize;
        // With this flag false a full queue keeps its older values, and a new value replaces the
        // one queued last.
        request.RequestedParameters.DiscardOldest = OpcUa_False;
    }
}

OpcUa_StatusCode QvelActionItems::createItems(const Subscription& subscription, UaUInt32Array& ids)
{
    UaClientSdk::ServiceSettings& settings = serviceSettings();
    UaMonitoredItemCreateResults results;
    UaStatus status;
    // Not asked once the session's end took the subscription along: nothing to trace.
    if (!QvelGuiQueue::useKept(subscription, [&](UaSubscription* own) {
            status = own->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, m_requests, results);
        })) {
        // An empty id list tells run() that there is nothing to delete later.
        ids.clear();
        return OpcUa_BadConnectionClosed;
    }
    OpcUa_StatusCode code = status.statusCode();
    // Only the items that came back exist and can be deleted again.
    ids.create(results.length());
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i)
        ids[i] = results[i].MonitoredItemId;
    // A Good service call with 4 results for 5 requests is turned into a failure, since results
    // are matched to requests by index.
    if (isGood(code) && results.length() != m_requests.length())
        code = OpcUa_BadUnexpectedError;
    if (!isGood(code)) {
        trace(50, tr("UaSubscription::createMonitoredItems() returned error (%1) - Test will be aborted!")
                      .arg(statusText(code)));
    } else {
        for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
            // Only the top bit is tested, so a Bad item fails the call while an Uncertain one
            // passes. The trace gets the item's own status, the caller a plain Bad.
            if (results[i].StatusCode & 0x80000000u) {
                code = 0x80000000u;
                trace(50, tr("UaSubscription::createMonitoredItems() returned error (%1) for node '%2' - Test will be "
                             "aborted!")
                              .arg(statusText(results[i].StatusCode), nodeText(m_requests[i].ItemToMonitor.NodeId)));
                // The first failing item decides, so one trace is written even if many items fail.
                // The ids were filled before the checks, which lets the caller delete the items
                // that did come into being.
                break;
            }
        }
    }
    results.clear();
    return code;
}

// Checks in the same order as createItems(): service status, then result count, then the single
// results. The first failure is traced and returned.
OpcUa_StatusCode QvelActionItems::deleteItems(const Subscription& subscription, const UaUInt32Array& ids,
                                              bool nodeTexts)
{
    UaClientSdk::ServiceSettings& settings = serviceSettings();
    UaStatusCodeArray results;
    UaStatus status;
    // Not asked once the session's end took the items along: nothing to trace.
    if (!QvelGuiQueue::useKept(subscription,
                               [&](UaSubscription* own) { status = own->deleteMonitoredItems(settings, ids, results); }))
        return OpcUa_BadConnectionClosed;
    OpcUa_StatusCode code = status.statusCode();
    if (isGood(code) && results.length() != ids.length())
        code = OpcUa_BadUnexpectedError;
    if (!isGood(code)) {
        trace(50, tr("UaSubscription::deleteMonitoredItems() returned error (%1) - Test will be aborted!")
                      .arg(statusText(code)));
        return code;
    }
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        if (results[i] & 0x80000000u) {
            // ids and m_requests run in parallel, so index i names the node of the failing item.
            // The length check falls back to the numeric id should the requests be fewer.
            const QString item = nodeTexts && i < m_requests.length() ? nodeText(m_requests[i].ItemToMonitor.NodeId)
                                                                      : QString::number(ids[i]);
            trace(50, nodeTexts ? tr("UaSubscription::deleteMonitoredItems() returned error (%1) for node '%2' - Test "
                                     "will be aborted!")
                                      .arg(statusText(results[i]), item)
                                : tr("UaSubscription::deleteMonitoredItems() returned error (%1) for item '%2' - Test "
                                     "will be aborted!")
                                      .arg(statusText(results[i]), item));
            return 0x80000000u;
        }
    }
    return OpcUa_Good;
}

void QvelActionItems::startRun()
{
    // Without this reset a stop from an earlier run would end the new one before its first call.
    m_bAbort.store(false);
    m_status = OpcUa_Good;
    m_callTimeout = m_pJob ? m_pJob->callTimeout() : 0;
    // The create and delete calls in this file all take these settings, so the timeout is fixed
    // for the whole run.
    m_callSettings.callTimeout = m_callTimeout;
}

QvelActionItems::Subscription QvelActionItems::createSubscription(UaClientSdk::SubscriptionSettings& subscriptionSettings)
{
    UaClientSdk::ServiceSettings& settings = serviceSettings();
    // The use begins before the session is called and still holds when keep() wraps the pointer,
    // so the subscription is bound to the very life it was made in.
    const QvelGuiQueue::LifeUse use(m_pSession);
    UaSubscription* subscription = nullptr;
    // The client handle is 0 for every subscription; the callbacks here ignore it.
    const UaStatus created = m_pSession->createSubscription(
        settings, m_relay.get(), 0, subscriptionSettings, OpcUa_True, &subscription);
    if (!created.isGood() || !subscription) {
        trace(50, tr("UaSession::createSubscription() returned error (%1) - Test will be aborted!")
                      .arg(statusText(created.statusCode())));
        // A Good status with a null pointer also counts as failure. It becomes BadUnexpectedError,
        // so m_status is not left Good when an empty subscription is returned.
        m_status = created.isGood() ? OpcUa_BadUnexpectedError : created.statusCode();
        return Subscription();
    }
    trace(30, tr("UaSession::createSubscription(): Revised PublishingInterval=%1")
                  .arg(subscription->publishingInterval()));
    return use.keep(subscription);
}

bool QvelActionItems::deleteSubscription(const Subscription& subscription)
{
    UaClientSdk::ServiceSettings& settings = serviceSettings();
    UaStatus deleted;
    // Once its life ended the session deletes it, and the relay stays until it has.
    QvelSubscriptionRelay::deleteKept(m_pSession, settings, subscription, m_relay, &deleted);
    if (deleted.isGood())
        return true;
    trace(50, tr("UaSession::deleteSubscription() returned error (%1)").arg(statusText(deleted.statusCode())));
    // A refused delete makes the run fail even after good measurements: run() finds the status and
    // stops the job.
    m_status = deleted.statusCode();
    return false;
}

QvelActionMonitored::QvelActionMonitored(QvelPerformanceJob* job, const QvelActionSetup& setup)
    : QvelActionItems(job, setup)
{
}

QString QvelActionMonitored::testName(int nodeCount) const
{
    return tr("CreateMonitoredItems (%1 Nodes)...").arg(nodeCount);
}

QString QvelActionMonitored::deviationText(double reference, double cumulative) const
{
    return tr("Create / Delete MonitoredItems: Deviation to reference measure more than 5%! Reference=%1ms - "
              "Cumulative=%2ms")
        .arg(reference)
        .arg(cumulative);
}

QString QvelActionMonitored::accuracyText(int calls) const
{
    return tr("UaSubscription::createMonitoredItems() and UaSubscription::deleteMonitoredItems() called only %1 "
              "times, measured number of service calls is inaccurate (< 100). Try to increase test duration to "
              "increase measurement accuracy.")
        .arg(calls);
}

// In mode 0 each call gives one duration in the series. Otherwise the calls made within m_duration
// are counted and the count becomes the single value. Each cycle deletes the items it created, so
// they do not pile up in the shared subscription.
bool QvelActionMonitored::measure(const Subscription& subscription, QvelActionResult& create, QvelActionResult& remove)
{
    UaUInt32Array ids;
    QvelPerformanceTimer timer;
    QElapsedTimer wall;
    wall.start();
    if (m_iMode == 0) {
        for (int k = 0; k < m_iCycles && !stopped(); ++k) {
            timer.start();
            m_status = createItems(subscription, ids);
            timer.stop();
            if (!isGood(m_status))
                break;
            // Appended only after the status check, so the time of a failed call does not enter
            // the series.
            create.values.append(timer.elapsedMilliseconds());
            // The items just made stay until the subscription goes.
            if (stopped())
                break;
            timer.start();
            m_status = deleteItems(subscription, ids, true);
            timer.stop();
            if (!isGood(m_status))
                break;
            remove.values.append(timer.elapsedMilliseconds());
        }
        // The two series can differ in length: a stop right after the third create leaves 3
        // creates and 2 deletes.
        create.cycles = create.values.size();
        remove.cycles = remove.values.size();
        const double reference = double(wall.nsecsElapsed()) / 1e6;
        // The wall clock covers the whole loop, the sum only the timed calls. With 200 ms on the
        // clock and a sum of 188 ms the gap of 12 ms exceeds 5 percent (10 ms) and is traced. Runs
        // of 100 ms or less are not judged.
        const double cumulative = sum(create.values) + sum(remove.values);
        if (reference > 100.0 && std::fabs(reference - cumulative) > 0.05 * reference)
            trace(50, deviationText(reference, cumulative));
    } else {
        // m_duration is a time of day used as a length: 00:00:10 gives 10000 ms.
        const qint64 duration = QTime(0, 0).msecsTo(m_duration);
        int creates = 0, deletes = 0;
        // The clock is read only between cycles, so a cycle begun just before the end still
        // finishes. This is why the elapsed time is stored below, not the requested duration.
        while (wall.elapsed() < duration && !stopped()) {
            m_status = createItems(subscription, ids);
            if (!isGood(m_status))
                break;
            ++creates;
            if (stopped())
                break;
            m_status = deleteItems(subscription, ids, true);
            if (!isGood(m_status))
                break;
            ++deletes;
        }
        create.time = QTime(0, 0).addMSecs(int(wall.elapsed()));
        create.values.append(double(creates));
        remove.time = QTime(0, 0).addMSecs(int(wall.elapsed()));
        remove.values.append(double(deletes));
        if (creates < 100 || deletes < 100)
            trace(50, accuracyText(creates));
    }
    // A stop is no failure: the status stays Good, and run() keeps the shortened series of this
    // count.
    return isGood(m_status);
}

QList<QvelActionResult> QvelActionMonitored::run()
{
    startRun();
    QList<QvelActionResult> results;
    UaClientSdk::SubscriptionSettings subscriptionSettings;
    subscriptionSettings.publishingInterval = 1000.0;
    // If granted as asked, 1200 intervals of 1000 ms let the subscription last 20 minutes without
    // a publish request, and an idle one sends a keep-alive after 5 intervals, 5 seconds.
    subscriptionSettings.lifetimeCount = 1200;
    subscriptionSettings.maxKeepAliveCount = 5;
    subscriptionSettings.maxNotificationsPerPublish = 0;
    subscriptionSettings.priority = 0;
    const Subscription subscription = createSubscription(subscriptionSettings);
    // m_status is already set and there is nothing to delete, so the run ends here.
    if (!subscription) {
        if (m_pJob)
            m_pJob->stop();
        return results;
    }

    for (int nodeCount : qAsConst(m_listNodeCounts)) {
        if (stopped())
            break;
        if (m_pJob)
            m_pJob->setCurrentTestName(testName(nodeCount));
        QvelActionResult create(nodeCount), remove(nodeCount);
        create.values.reserve(m_iCycles);
        remove.values.reserve(m_iCycles);
        // Built once per node count and outside the timed part; each cycle sends the same requests
        // again.
        buildItems(nodeCount, 0.0, 0);
        // A failed count adds neither of its two results, but those of earlier counts are still
        // returned.
        if (!measure(subscription, create, remove))
            break;
        results.append(create);
        results.append(remove);
        if (m_pJob)
            m_pJob->progress();
    }

    // Reached after a break as well. It can set m_status itself, so the check that stops the job
    // has to follow it.
    deleteSubscription(subscription);
    if (!isGood(m_status) && m_pJob)
        m_pJob->stop();
    return results;
}

QvelActionSubscribe::QvelActionSubscribe(QvelPerformanceJob* job, const QvelActionSetup& setup)
    : QvelActionItems(job, setup), m_dSamplingInterval(setup.samplingInterval),
      m_dPublishingInterval(setup.publishingInterval), m_iQueueSize(setup.queueSize),
      m_sessionTimeout(setup.sessionTimeout), m_publishTimeout(setup.publishTimeout)
{
}

QString QvelActionSubscribe::testName(int nodeCount) const
{
    return tr("Subscribe (%1 Nodes)...").arg(nodeCount);
}

QString QvelActionSubscribe::deviationText(double reference, double cumulative) const
{
    return tr("Subscribe: Deviation to reference measure more than 5%! Reference=%1ms - Cumulative=%2ms")
        .arg(reference)
        .arg(cumulative);
}

QString QvelActionSubscribe::accuracyText(int calls) const
{
    return tr("Only %1 DataChanges received, measured number of service calls is inaccurate (< 100). Try to "
              "increase test duration to increase measurement accuracy.")
        .arg(calls);
}

// Twice the keep-alive span, but at least 100 ms: 1000 ms with a count of 5 gives 10000 ms, while
// 5 ms with 5 gives 50 and is raised to 100. The negated comparison also sends a NaN to the upper
// limit, since NaN fails every ordered comparison.
int QvelActionSubscribe::waitTime(double interval, OpcUa_UInt32 maxKeepAliveCount)
{
    const double wait = interval * double(maxKeepAliveCount) * 2.0;
    // Far beyond any sensible wait; the int conversion must stay defined.
    if (!(wait < 2147483647.0))
        return 2147483647;
    return qMax(100, int(wait));
}

void QvelActionSubscribe::subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status)
{
    if (!(status.statusCode() & 0x80000000u))
        return;
    // This runs on a callback thread, so it sets the stop flag and leaves alone m_status, which
    // the test thread writes without a lock.
    m_bAbort.store(true);
    trace(50, tr("Subscription Status Changed to (%1) - Test will be aborted!").arg(statusText(status.statusCode())));
}

void QvelActionSubscribe::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                     const UaDiagnosticInfos&)
{
    // The timer too is under the lock: callbacks may come on more than one pool thread.
    std::lock_guard<std::mutex> hold(m_mutex);
    // Stopped first, so the time read below ends at the arrival of this report.
    m_timer.stop();
    // The pointer is null outside the window, and a late report is then dropped. The first report
    // has no predecessor and takes the publishing interval instead: reports at 0, 1003 and 1998 ms
    // with an interval of 1000 give 1000, 1003 and 995.
    if (m_pIntervalResult)
        m_pIntervalResult->values.append(m_bFirstDataChange ? m_dPublishingInterval : m_timer.elapsedMilliseconds());
    if (m_pNotificationResult)
        m_pNotificationResult->values.append(double(dataNotifications.length()));
    m_bFirstDataChange = false;
    // One release per callback, however many notifications it carries. It follows the appends, so
    // a woken waiter's report is already recorded.
    m_semaphore.release();
    m_timer.start();
}

bool QvelActionSubscribe::awaitDataChange(int waitMs)
{
    // wake() releases the same semaphore, so true can also mean a stop; the caller has to test
    // aborted() before it counts a data change.
    if (m_semaphore.tryAcquire(1, waitMs))
        return true;
    trace(50, tr("No publish received for %1ms - Test will be aborted!").arg(waitMs));
    // The bad status makes run() drop this count's results, clean up and stop the job.
    m_status = 0x80000000u;
    return false;
}

void QvelActionSubscribe::closeWindow()
{
    // Taking the lock waits for a callback that is still writing. Later ones find null pointers,
    // so the results, which are locals of run(), can be read and go out of scope.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_pIntervalResult = nullptr;
    m_pNotificationResult = nullptr;
}

QList<QvelActionResult> QvelActionSubscribe::run()
{
    startRun();
    QList<QvelActionResult> results;
    UaClientSdk::SubscriptionSettings subscriptionSettings;
    subscriptionSettings.publishingInterval = m_dPublishingInterval;
    subscriptionSettings.maxNotificationsPerPublish = 0;
    subscriptionSettings.priority = 0;
    subscriptionSettings.lifetimeCount = 1200;
    subscriptionSettings.maxKeepAliveCount = 5;
    qvelSubscriptionCounts(m_dPublishingInterval, m_sessionTimeout, m_publishTimeout,
                           subscriptionSettings.lifetimeCount, subscriptionSettings.maxKeepAliveCount);

    for (int nodeCount : qAsConst(m_listNodeCounts)) {
        if (aborted())
            break;
        if (m_pJob)
            m_pJob->setCurrentTestName(testName(nodeCount));
        QvelActionResult intervals(nodeCount), notifications(nodeCount);
        intervals.values.reserve(m_iCycles);
        notifications.values.reserve(m_iCycles);

        // Revised values go back into the settings: the next count asks for them.
        const Subscription subscription = createSubscription(subscriptionSettings);
        if (!subscription)
            break;
        // Cycles mode waits by the revised interval, which also stands in for the
        // first interval of the series.
        double revised = 0.0;
        OpcUa_UInt32 keepAlive = 0;
        if (!QvelGuiQueue::useKept(subscription, [&](UaSubscription* own) {
                revised = own->publishingInterval();
                keepAlive = own->maxKeepAliveCount();
            })) {
            // Still needed after the session's end: the call passes on the relay, which must stay
            // until the session has deleted the subscription.
            deleteSubscription(subscription);
            break;
        }
        // Say 100 ms was asked, the server revised it to 500 and the keep-alive count is 5: cycles
        // mode waits up to 5000 ms for a report, duration mode 1000 ms.
        const double interval = m_iMode == 0 ? revised : m_dPublishingInterval;
        const int wait = waitTime(interval, keepAlive);

        {
            // The window opens before the items are created, because the first data change can
            // arrive before createItems() returns and would otherwise be lost.
            std::lock_guard<std::mutex> hold(m_mutex);
            m_dPublishingInterval = interval;
            m_pNotificationResult = &notifications;
            m_pIntervalResult = &intervals;
            // Releases left from the last count must not end this count's waits.
            m_semaphore.tryAcquire(m_semaphore.available());
            m_bFirstDataChange = true;
        }
        UaUInt32Array ids;
        buildItems(nodeCount, m_dSamplingInterval, OpcUa_UInt32(qMax(m_iQueueSize, 0)));
        // With the session gone no call is made and no error is reported; ids stays empty, so no
        // delete is asked for later either.
        const OpcUa_StatusCode made = gone(subscription) ? OpcUa_Good : createItems(subscription, ids);
        if (!isGood(made)) {
            // The error path must close the window too, as the callback would otherwise keep
            // pointers to results that end with this iteration.
            closeWindow();
            m_status = made;
            trace(50, tr("UaSession::createMonitoredItems() returned error (%1) - Test will be aborted!")
                          .arg(statusText(made)));
        } else {
            QElapsedTimer wall;
            wall.start();
            int count = 0;
            if (m_iMode == 0) {
                for (int j = 0; j < m_iCycles && !aborted(); ++j) {
                    if (!awaitDataChange(wait))
                        break;
                }
            } else {
                const qint64 duration = QTime(0, 0).msecsTo(m_duration);
                while (wall.elapsed() < duration && !aborted()) {
                    if (!awaitDataChange(wait))
                        break;
                    // A stop ends the wait without a data change, so that wake-up is not counted.
                    if (!aborted())
                        ++count;
                }
            }
            closeWindow();
            // The callback wrote them until the window closed; this thread reads from here on.
            intervals.cycles = intervals.values.size();
            // Taken from the values, not from the number of waits: reports that came after the
            // last wait but before the window closed are included.
            notifications.cycles = notifications.values.size();
            if (m_iMode == 0) {
                const double reference = double(wall.nsecsElapsed()) / 1e6;
                const double cumulative = sum(intervals.values);
                if (reference > 100.0 && std::fabs(reference - cumulative) > 0.05 * reference)
                    trace(50, deviationText(reference, cumulative));
            } else if (count < 100) {
                trace(50, accuracyText(count));
            }
            // A timeout drops both series of this count, while a stop leaves the status Good and
            // keeps what was measured.
            if (isGood(m_status)) {
                results.append(intervals);
                results.append(notifications);
            }
        }

        // Also true after a partly failed create, whose existing items are removed here.
        if (ids.length() > 0) {
            const OpcUa_StatusCode removed = deleteItems(subscription, ids, false);
            // Not asked: the session's end took the items along.
            if (!isGood(removed) && !gone(subscription)) {
                trace(50, tr("UaSession::deleteMonitoredItems() returned error (%1)").arg(statusText(removed)));
                m_status = removed;
            }
        }
        if (!deleteSubscription(subscription))
            break;
        if (m_pJob)
            m_pJob->progress();
        // Tested only after the clean-up, so a failed count still gives back its items and its
        // subscription.
        if (!isGood(m_status))
            break;
    }
    if (!isGood(m_status) && m_pJob)
        m_pJob->stop();
    return results;
}
