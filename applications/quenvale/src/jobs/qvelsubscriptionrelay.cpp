/*
 * Forwards subscription callbacks to an owner and lists the objects made until they are taken or
 * handed back by stop or detach. Callbacks run with the mutex held, so none is still inside the
 * owner when detach returns.
 */
#include <quenvale/jobs/qvelsubscriptionrelay.h>

#include <utility>

void QvelSubscriptionRelay::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The owner must not call keep, take, stop or detach from within a callback: the mutex is not
    // recursive.
    if (m_owner)
        m_owner->subscriptionStatusChanged(clientSubscriptionHandle, status);
}

void QvelSubscriptionRelay::keepAlive(OpcUa_UInt32 clientSubscriptionHandle)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owner)
        m_owner->keepAlive(clientSubscriptionHandle);
}

void QvelSubscriptionRelay::dataChange(OpcUa_UInt32 clientSubscriptionHandle,
                                       const UaMonitoredItemNotifications& dataNotifications,
                                       const UaDiagnosticInfos& diagnosticInfos)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owner)
        m_owner->dataChange(clientSubscriptionHandle, dataNotifications, diagnosticInfos);
}

void QvelSubscriptionRelay::newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owner)
        m_owner->newEvents(clientSubscriptionHandle, eventFieldList);
}

bool QvelSubscriptionRelay::keep(const Kept& made)
{
    const std::atomic<bool> going(false);
    return keep(made, going);
}

bool QvelSubscriptionRelay::keep(const Kept& made, const std::atomic<bool>& stop)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // stop sets its flag under this mutex, so an object is either in the list stop returns or
    // refused here and left to the caller.
    if (!m_owner || stop.load())
        return false;
    m_made << made;
    return true;
}

void QvelSubscriptionRelay::take(UaClientSdk::UaSubscription* made)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int k = 0; k < m_made.size(); ++k) {
        if (m_made.at(k).object == made) {
            m_made.removeAt(k);
            return;
        }
    }
}

QList<QvelSubscriptionRelay::Kept> QvelSubscriptionRelay::stop(std::atomic<bool>& stop)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    stop.store(true);
    // The owner stays set, so callbacks go on after this, unlike after detach.
    return std::exchange(m_made, {});
}

QList<QvelSubscriptionRelay::Kept> QvelSubscriptionRelay::detach()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_owner = nullptr;
    // The list passes to the caller, and a repeated call returns an empty one.
    return std::exchange(m_made, {});
}
