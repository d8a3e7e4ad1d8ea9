#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "uasession_p.h"
#include "uasubscription_p.h"

#include <uabase/uaplatformsetup.h>
#include <uabase/uathreadpool.h>

#include <set>

namespace UaClientSdk {

namespace {

// Guards only the live count, the numbers in use and the shared pool; a
// session mutex may be taken inside it, never the other way round.
struct ProcessState
{
    UaMutex mutex;
    OpcUa_UInt32 liveCount = 0;
    std::set<OpcUa_UInt32> numbersInUse;
    UaThreadPool* pool = nullptr;
};

ProcessState& processState()
{
    static ProcessState* state = new ProcessState; // outlives every static session
    return *state;
}

OpcUa_UInt32 processMaxArrayLength()
{
    const OpcUa_Int32 max = UaPlatformSetup::effectiveSettings().serializerMaxArrayLength;
    return max > 0 ? static_cast<OpcUa_UInt32>(max) : 65536u;
}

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
        ++ps.liveCount;
        // The live count, moved past numbers still held, so no two live
        // sessions ever show the same number in the trace.
        OpcUa_UInt32 number = ps.liveCount;
        while (ps.numbersInUse.count(number) != 0)
            ++number;
        ps.numbersInUse.insert(number);
        m_status.sessionNumber = number;
    }

    LibT::traceInterfaceCall("CALL OpcUa_Channel_Create");
    const OpcUa_StatusCode status = OpcUa_Channel_Create(&m_calls.hChannel, OpcUa_Channel_SerializerType_Binary);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Create [ret=0x%lx]", static_cast<unsigned long>(status));
}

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
    for (UaSubscriptionPrivate* subscription : m_publish.forgetSubscriptions())
        subscription->release();
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete");
    if (m_calls.hChannel != nullptr)
        OpcUa_Channel_Delete(&m_calls.hChannel);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");

    UaThreadPool* pool = nullptr;
    {
        ProcessState& ps = processState();
        UaMutexGuard guard(&ps.mutex);
        --ps.liveCount;
        ps.numbersInUse.erase(m_status.sessionNumber);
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
    // Publish responses are waited for too: their handlers use the session.
    while (m_calls.transactionCount != 0 || m_publish.handlersRunning()) {
        LibT::traceProgramFlow("    [Session=%u] transaction count = %d", m_status.sessionNumber,
                               static_cast<int>(m_calls.transactionCount));
        guard.unlock();
        UaClock::current()->sleep(10);
        guard.relock(&m_mutex);
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::waitForTransactionCompletion");
}

void UaSessionPrivate::beginTransaction()
{
    UaMutexGuard guard(&m_mutex);
    ++m_calls.transactionCount;
}

void UaSessionPrivate::endTransaction()
{
    UaMutexGuard guard(&m_mutex);
    if (m_calls.transactionCount > 0)
        --m_calls.transactionCount;
}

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
    d = new UaSessionPrivate;
}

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
        UaMutexGuard guard(&d->m_mutex);
        connected = d->m_status.connected;
    }
    if (connected && m_isOwner) {
        ServiceSettings settings;
        disconnect(settings, OpcUa_True);
    }
    d->release();
    d = nullptr;
    LibT::traceCtorDtor("<-- Dtor UaSession");
}

#define UA_SESSION_GETTER(type, name, member)                                                                          \
    type UaSession::name() const                                                                                       \
    {                                                                                                                  \
        UaMutexGuard guard(&d->m_mutex);                                                                               \
        return d->member;                                                                                              \
    }

UA_SESSION_GETTER(bool, isConnected, m_status.connected)
UA_SESSION_GETTER(UaClient::ServerStatus, serverStatus, m_status.serverStatus)
UA_SESSION_GETTER(OpcUa_Int32, serverState, m_status.serverState)
UA_SESSION_GETTER(UaString, endpointUrl, m_endpoint.urlInUse)
UA_SESSION_GETTER(UaNodeId, sessionId, m_calls.sessionId)
UA_SESSION_GETTER(OpcUa_UInt32, connectTimeout, m_settings.connectTimeout)
UA_SESSION_GETTER(OpcUa_UInt32, maxOperationsPerServiceCall, m_serverLimits.maxOperationsPerServiceCall)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerBrowse, m_serverLimits.maxNodesPerBrowse)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryReadData, m_serverLimits.maxNodesPerHistoryReadData)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryReadEvents, m_serverLimits.maxNodesPerHistoryReadEvents)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryUpdateData, m_serverLimits.maxNodesPerHistoryUpdateData)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerHistoryUpdateEvents, m_serverLimits.maxNodesPerHistoryUpdateEvents)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerMethodCall, m_serverLimits.maxNodesPerMethodCall)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerNodeManagement, m_serverLimits.maxNodesPerNodeManagement)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerRead, m_serverLimits.maxNodesPerRead)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerRegisterNodes, m_serverLimits.maxNodesPerRegisterNodes)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerTranslateBrowsePathsToNodeIds,
                  m_serverLimits.maxNodesPerTranslateBrowsePathsToNodeIds)
UA_SESSION_GETTER(OpcUa_UInt32, maxNodesPerWrite, m_serverLimits.maxNodesPerWrite)
UA_SESSION_GETTER(OpcUa_UInt32, maxArrayLength, m_serverLimits.maxArrayLength)
UA_SESSION_GETTER(OpcUa_UInt32, maxStringLength, m_serverLimits.maxStringLength)
UA_SESSION_GETTER(OpcUa_UInt32, maxByteStringLength, m_serverLimits.maxByteStringLength)
UA_SESSION_GETTER(OpcUa_UInt32, maxBrowseContinuationPoints, m_serverLimits.maxBrowseContinuationPoints)
UA_SESSION_GETTER(OpcUa_UInt32, maxHistoryContinuationPoints, m_serverLimits.maxHistoryContinuationPoints)
UA_SESSION_GETTER(OpcUa_UInt32, maxQueryContinuationPoints, m_serverLimits.maxQueryContinuationPoints)
UA_SESSION_GETTER(OpcUa_Double, minSupportedSampleRate, m_serverLimits.minSupportedSampleRate)
UA_SESSION_GETTER(OpcUa_UInt32, watchdogTime, m_monitor.watchdogTime)
UA_SESSION_GETTER(OpcUa_UInt32, watchdogTimeout, m_monitor.watchdogTimeout)
UA_SESSION_GETTER(OpcUa_UInt32, revisedSecureChannelLifetime, m_settings.secureChannelLifetime)
UA_SESSION_GETTER(OpcUa_Double, revisedSessionTimeout, m_settings.sessionTimeout)
UA_SESSION_GETTER(UaStringArray, getNamespaceTable, m_types.namespaceTable)
UA_SESSION_GETTER(UaEndpointDescriptions, serverEndpoints, m_endpoint.serverEndpoints)

#undef UA_SESSION_GETTER

void UaSession::setConnectTimeout(OpcUa_UInt32 connectTimeout)
{
    UaMutexGuard guard(&d->m_mutex);
    d->m_settings.connectTimeout = connectTimeout;
}

void UaSession::setMaxOperationsPerServiceCall(OpcUa_UInt32 maxOperations)
{
    const OpcUa_UInt32 maxArray = processMaxArrayLength();
    UaMutexGuard guard(&d->m_mutex);
    d->m_serverLimits.maxOperationsPerServiceCall =
        (maxOperations == 0 || maxOperations > maxArray) ? maxArray : maxOperations;
}

void UaSession::setWatchdogTime(OpcUa_UInt32 watchdogTime)
{
    UaMutexGuard guard(&d->m_mutex);
    if (watchdogTime < 1000)
        watchdogTime = 1000;
    if (watchdogTime > d->m_settings.sessionTimeout / 2) {
        // The timeout cut to whole milliseconds, then halved; a timeout that
        // does not fit 32 bits leaves the value as it is.
        if (d->m_settings.sessionTimeout >= 0.0 && d->m_settings.sessionTimeout < 4294967296.0)
            watchdogTime = static_cast<OpcUa_UInt32>(d->m_settings.sessionTimeout) / 2;
    }
    d->m_monitor.watchdogTime = watchdogTime;
    d->wakeMonitor();
}

void UaSession::setWatchdogTimeout(OpcUa_UInt32 watchdogTimeout)
{
    UaMutexGuard guard(&d->m_mutex);
    d->m_monitor.watchdogTimeout = watchdogTimeout;
}

UaByteString UaSession::serverCertificate() const
{
    UaMutexGuard guard(&d->m_mutex);
    return d->m_endpoint.securityInfo.serverCertificate;
}

OpcUa_MessageSecurityMode UaSession::securityMode() const
{
    UaMutexGuard guard(&d->m_mutex);
    return d->m_endpoint.securityInfo.messageSecurityMode;
}

UaString UaSession::serverUri() const
{
    UaMutexGuard guard(&d->m_mutex);
    if (d->m_endpoint.serverEndpoints.length() == 0)
        return UaString();
    return UaString(&d->m_endpoint.serverEndpoints[0].Server.ApplicationUri);
}

UaString UaSession::serverProductUri() const
{
    UaMutexGuard guard(&d->m_mutex);
    if (d->m_endpoint.serverEndpoints.length() == 0)
        return UaString();
    return UaString(&d->m_endpoint.serverEndpoints[0].Server.ProductUri);
}

} // namespace UaClientSdk
