/*
 * Builds, shares and tears down a client session. UaSession objects are thin handles on one
 * reference-counted UaSessionPrivate; the handle that created it is the owner and disconnects in
 * its destructor, while copies just add and release a reference. The first live private object
 * creates a thread pool shared by the process, and the last one hands it over for deletion.
 * Getters and setters reach the session's state under its mutex. Service calls are counted as
 * transactions, and teardown waits for that count to reach zero before the channel goes.
 */
#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "uasession_p.h"
#include "uasubscription_p.h"

#include <uabase/uaplatformsetup.h>
#include <uabase/uathreadpool.h>

#include <set>
#include <vector>

namespace UaClientSdk {

namespace {

// Guards only the live count, the numbers in use and the shared pool; a
// session mutex may be taken inside it, never the other way round.
struct ProcessState
{
    UaMutex mutex;
    OpcUa_UInt32 liveCount = 0;
    std::set<OpcUa_UInt32> numbersInUse;
    // Null while no session is live: the first one creates the pool and the last one takes it
    // away, both under the mutex above.
    UaThreadPool* pool = nullptr;
};

// The single instance is made at the first call; C++ runs the initialisation of a static local
// once, even when several threads arrive together.
ProcessState& processState()
{
    static ProcessState* state = new ProcessState; // outlives every static session
    return *state;
}

// The result is at least 1, because a setting of zero or less is replaced by 65536.
// setMaxOperationsPerServiceCall relies on that, using it both as the cap and as the meaning of 0.
OpcUa_UInt32 processMaxArrayLength()
{
    const OpcUa_Int32 max = UaPlatformSetup::effectiveSettings().serializerMaxArrayLength;
    return max > 0 ? static_cast<OpcUa_UInt32>(max) : 65536u;
}

// A negative setting becomes 0 and is not cast as it stands: -1 would turn into 4294967295.
OpcUa_UInt32 processMax(OpcUa_Int32 value)
{
    return value > 0 ? static_cast<OpcUa_UInt32>(value) : 0u;
}

} // namespace

UaSessionPrivate::UaSessionPrivate()
{
    const UaEffectiveSettings& settings = UaPlatformSetup::effectiveSettings();
    m_endpoint.maxMessageSize = processMax(settings.serializerMaxMessageSize);
    m_monitor.serverAnswered();

    {
        ProcessState& ps = processState();
        UaMutexGuard guard(&ps.mutex);
        if (ps.pool == nullptr)
            ps.pool = new UaThreadPool(4, 30);
        // Raised in the same hold that checked the pool, so a session ending on another thread
        // cannot see a count of zero in between and take the pool away.
        ++ps.liveCount;
        // The live count, moved past numbers still held, so no two live
        // sessions ever show the same number in the trace.
        OpcUa_UInt32 number = ps.liveCount;
        // Say sessions 1, 2 and 3 are live and 1 ends: the count falls to 2, and the next session
        // raises it to 3. Number 3 is still held, so the loop moves on to 4.
        while (ps.numbersInUse.count(number) != 0)
            ++number;
        ps.numbersInUse.insert(number);
        m_status.sessionNumber = number;
    }

    LibT::traceInterfaceCall("CALL OpcUa_Channel_Create");
    // A constructor has no return value, so the code goes to the trace alone; the destructor
    // deletes the channel if the handle is not null.
    const OpcUa_StatusCode status = OpcUa_Channel_Create(&m_calls.hChannel, OpcUa_Channel_SerializerType_Binary);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Create [ret=0x%lx]", static_cast<unsigned long>(status));
}

// The order matters. The monitor thread is stopped first, then running service calls are waited
// for while their channel still exists, then subscriptions are dropped, and last the channel goes
// and the Publish handlers drain. The monitor is not waited for when this runs on the monitor
// thread itself, since a thread waiting for its own end would never return.
UaSessionPrivate::~UaSessionPrivate()
{
    m_calls.serverNonce.clear();
    {
        UaMutexGuard guard(&m_mutex);
        m_status.connected = false;
        wakeMonitor();
    }
    // The monitor thread leaves its loop at the cleared flag.
    if (isRunning() && !onMonitorThread())
        wait();
    dropReverseListener();
    waitForTransactionCompletion();
    deleteListedSubscriptions();
    std::vector<UaSubscriptionPrivate*> forgotten;
    {
        // Under m_mutex, as everywhere: a handler still running finds no entry gone under it.
        UaMutexGuard guard(&m_mutex);
        forgotten = m_publish.forgetSubscriptions();
    }
    // After the hold: a last reference's destructor waits for the subscription's own calls.
    for (UaSubscriptionPrivate* subscription : forgotten)
        subscription->release();
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete");
    if (m_calls.hChannel != nullptr)
        OpcUa_Channel_Delete(&m_calls.hChannel);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");
    // The deleted channel has failed every Publish request still out; their
    // handlers, queued on the pool, use this object until they are done.
    waitForPublishHandlers();

    UaThreadPool* pool = nullptr;
    {
        ProcessState& ps = processState();
        UaMutexGuard guard(&ps.mutex);
        --ps.liveCount;
        ps.numbersInUse.erase(m_status.sessionNumber);
        // Clearing the shared pointer under the mutex means that a session created right after
        // this hold builds a new pool, even while the old one is still being deleted.
        if (ps.liveCount == 0) {
            pool = ps.pool;
            ps.pool = nullptr;
        }
    }
    // Deleted outside the process mutex: its threads may still be finishing
    // jobs that create or look up sessions.
    delete pool;
}

void UaSessionPrivate::waitForTransactionCompletion()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::waitForTransactionCompletion [Session=%u]", m_status.sessionNumber);
    UaMutexGuard guard(&m_mutex);
    // Service calls only: a Publish request may wait at the server for a whole
    // keep-alive period, and closing the session or the channel answers it.
    while (m_calls.transactionCount != 0) {
        LibT::traceProgramFlow("    [Session=%u] transaction count = %d", m_status.sessionNumber,
                               static_cast<int>(m_calls.transactionCount));
        // endTransaction needs this mutex to lower the count, so sleeping with it held would keep
        // the loop waiting for ever.
        guard.unlock();
        UaClock::current()->sleep(10);
        // The loop condition reads the count again, which has to happen under the mutex.
        guard.relock(&m_mutex);
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::waitForTransactionCompletion");
}

void UaSessionPrivate::waitForPublishHandlers()
{
    while (m_publish.handlersRunning())
        UaClock::current()->sleep(10);
}

// Each call needs a matching endTransaction, or waitForTransactionCompletion never returns.
// ServiceFrame::start already holds the mutex and raises the count itself.
void UaSessionPrivate::beginTransaction()
{
    UaMutexGuard guard(&m_mutex);
    ++m_calls.transactionCount;
}

void UaSessionPrivate::endTransaction()
{
    UaMutexGuard guard(&m_mutex);
    // An unmatched call must not take the count below zero, because the wait loop ends at exactly
    // 0.
    if (m_calls.transactionCount > 0)
        --m_calls.transactionCount;
}

// The pointer carries no ownership and stays valid just as long as some session is live, so a
// caller needs to keep its session alive while using the pool. With no live session the result is
// null.
UaThreadPool* UaSessionPrivate::callbackThreadPool()
{
    ProcessState& ps = processState();
    UaMutexGuard guard(&ps.mutex);
    return ps.pool;
}

OpcUa_UInt32 UaSessionPrivate::liveSessionCount()
{
    ProcessState& ps = processState();
    UaMutexGuard guard(&ps.mutex);
    return ps.liveCount;
}

UaSession::UaSession() : d(nullptr), m_isOwner(true)
{
    LibT::traceCtorDtor("Ctor UaSession");
    // No addRef follows here, unlike in the two constructors below; the release in the destructor
    // gives back the reference the new object starts with.
    d = new UaSessionPrivate;
}

// A copy shares the connection but does not own it: destroying it never disconnects, even if it is
// the last handle left.
UaSession::UaSession(const UaSession& other) : d(other.d), m_isOwner(false)
{
    LibT::traceCtorDtor("Ctor UaSession as copy");
    d->addRef();
}

UaSession::UaSession(UaSessionPrivate* sessionPrivate) : d(sessionPrivate), m_isOwner(false)
{
    LibT::traceCtorDtor("Ctor UaSession as copy");
    d->addRef();
}

UaSession::~UaSession()
{
    LibT::traceCtorDtor("--> Dtor UaSession");
    bool connected = false;
    {
        UaMutexGuard guard(&d->mutex());
        connected = d->status().connected;
    }
    if (connected && m_isOwner) {
        // Default settings give the disconnect a call timeout of 10000.
        ServiceSettings settings;
        disconnect(settings, OpcUa_True);
    }
    d->release();
    d = nullptr;
    LibT::traceCtorDtor("<-- Dtor UaSession");
}

// The return value is built before the guard's destructor unlocks the mutex, so the member cannot
// change while it is being copied. The third argument is pasted after d->, which lets it name an
// accessor and a field together.
#define UA_SESSION_GETTER(type, name, member)                                                                          \
    type UaSession::name() const                                                                                       \
    {                                                                                                                  \
        UaMutexGuard guard(&d->mutex());                                                                               \
        return d->member;                                                                                              \
    }

// This line, for example, becomes bool UaSession::isConnected() const, returning
// d->status().connected under the mutex.
UA_SESSION_GETTER(bool, isConnected, status().connected)
UA_SESSION_GETTER(UaClient::ServerStatus, serverStatus, status().serverStatus)
UA_SESSION_GETTER(OpcUa_Int32, serverState, status().serverState)
UA_SESSION_GETTER(UaString, endpointUrl, endpoint().urlInUse)
UA_SESSION_GETTER(UaNodeId, sessionId, calls().sessionId)
UA_SESSION_GETTER(OpcUa_UInt32, connectTimeout, settings().connectTimeout)
UA_SESSION_GETTER(OpcUa_UInt32, maxOperationsPerServiceCall, serverLimits().maxOperationsPerServiceCall)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerBrowse, serverLimits().maxNodesPerBrowse)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryReadData, serverLimits().maxNodesPerHistoryReadData)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryReadEvents, serverLimits().maxNodesPerHistoryReadEvents)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryUpdateData, serverLimits().maxNodesPerHistoryUpdateData)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryUpdateEvents, serverLimits().maxNodesPerHistoryUpdateEvents)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerMethodCall, serverLimits().maxNodesPerMethodCall)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerNodeManagement, serverLimits().maxNodesPerNodeManagement)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerRead, serverLimits().maxNodesPerRead)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerRegisterNodes, serverLimits().maxNodesPerRegisterNodes)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerTranslateBrowsePathsToNodeIds,
                  serverLimits().maxNodesPerTranslateBrowsePathsToNodeIds)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerWrite, serverLimits().maxNodesPerWrite)
UA_SESSION_GETTER(OpcUa_UInt32, maxArrayLength, serverLimits().maxArrayLength)
UA_SESSION_GETTER(OpcUa_UInt32, maxStringLength, serverLimits().maxStringLength)
UA_SESSION_GETTER(OpcUa_UInt32, maxByteStringLength, serverLimits().maxByteStringLength)
UA_SESSION_GETTER(OpcUa_UInt32, maxBrowseContinuationPoints, serverLimits().maxBrowseContinuationPoints)
UA_SESSION_GETTER(OpcUa_UInt32, maxHistoryContinuationPoints, serverLimits().maxHistoryContinuationPoints)
UA_SESSION_GETTER(OpcUa_UInt32, maxQueryContinuationPoints, serverLimits().maxQueryContinuationPoints)
UA_SESSION_GETTER(OpcUa_Double, minSupportedSampleRate, serverLimits().minSupportedSampleRate)
UA_SESSION_GETTER(OpcUa_UInt32, watchdogTime, monitor().watchdogTime)
UA_SESSION_GETTER(OpcUa_UInt32, watchdogTimeout, monitor().watchdogTimeout)
UA_SESSION_GETTER(OpcUa_UInt32, revisedSecureChannelLifetime, settings().secureChannelLifetime)
UA_SESSION_GETTER(OpcUa_Double, revisedSessionTimeout, settings().sessionTimeout)
UA_SESSION_GETTER(UaStringArray, getNamespaceTable, types().namespaceTable)
UA_SESSION_GETTER(UaEndpointDescriptions, serverEndpoints, endpoint().serverEndpoints)

#undef UA_SESSION_GETTER

void UaSession::setConnectTimeout(OpcUa_UInt32 connectTimeout)
{
    UaMutexGuard guard(&d->mutex());
    d->settings().connectTimeout = connectTimeout;
}

void UaSession::setMaxOperationsPerServiceCall(OpcUa_UInt32 maxOperations)
{
    const OpcUa_UInt32 maxArray = processMaxArrayLength();
    UaMutexGuard guard(&d->mutex());
    // With a process maximum of 65536, a request for 500 stays 500, while 0 and 100000 both become
    // 65536. ServerLimits::perRequest uses this value as the general limit on every service's own
    // one.
    d->serverLimits().maxOperationsPerServiceCall =
        (maxOperations == 0 || maxOperations > maxArray) ? maxArray : maxOperations;
}

// The lower bound is applied first, so the upper one wins when they conflict. With a session
// timeout of 60000 a request for 40000 becomes 30000; with a timeout of 1500 a request for 200 is
// first raised to 1000 and then cut to 750.
void UaSession::setWatchdogTime(OpcUa_UInt32 watchdogTime)
{
    UaMutexGuard guard(&d->mutex());
    if (watchdogTime < 1000)
        watchdogTime = 1000;
    if (watchdogTime > d->settings().sessionTimeout / 2) {
        // The timeout cut to whole milliseconds, then halved; a timeout that
        // does not fit 32 bits leaves the value as it is.
        if (d->settings().sessionTimeout >= 0.0 && d->settings().sessionTimeout < 4294967296.0)
            watchdogTime = static_cast<OpcUa_UInt32>(d->settings().sessionTimeout) / 2;
    }
    d->monitor().watchdogTime = watchdogTime;
    // Woken so that a wait begun with the old interval need not run to its end before the new one
    // counts.
    d->wakeMonitor();
}

void UaSession::setWatchdogTimeout(OpcUa_UInt32 watchdogTimeout)
{
    UaMutexGuard guard(&d->mutex());
    // Stored as given; unlike the watchdog time, it is not bounded and does not wake the monitor.
    d->monitor().watchdogTimeout = watchdogTimeout;
}

UaByteString UaSession::serverCertificate() const
{
    UaMutexGuard guard(&d->mutex());
    return d->endpoint().securityInfo.serverCertificate;
}

OpcUa_MessageSecurityMode UaSession::securityMode() const
{
    UaMutexGuard guard(&d->mutex());
    return d->endpoint().securityInfo.messageSecurityMode;
}

// Taken from the first endpoint in the list. While the list is empty there is no entry 0 to read,
// and the result is an empty string.
UaString UaSession::serverUri() const
{
    UaMutexGuard guard(&d->mutex());
    if (d->endpoint().serverEndpoints.length() == 0)
        return UaString();
    return UaString(&d->endpoint().serverEndpoints[0].Server.ApplicationUri);
}

UaString UaSession::serverProductUri() const
{
    UaMutexGuard guard(&d->mutex());
    if (d->endpoint().serverEndpoints.length() == 0)
        return UaString();
    return UaString(&d->endpoint().serverEndpoints[0].Server.ProductUri);
}

} // namespace UaClientSdk
