/*
 * Waits for servers that open the connection themselves and hands each announced channel to a
 * session or a discovery waiting for it. UaReverseConnect is a counted handle: handles with the
 * same URL text share one UaReverseEndpoint through a process-wide registry. The endpoint's thread
 * arms one accept at a time; the stack then calls back with a ReverseHello, which is routed by
 * server endpoint URL, or with a state event, which retires a channel still pending. m_mutex
 * guards the endpoint's maps and flags, the registry's mutex guards the sharing, and channels are
 * closed with neither held.
 */
#include "uareverseconnect_p.h"

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace UaClientSdk {

namespace {

const OpcUa_UInt32 kCycleMs = 100;
// Counted in turns of run(), each kCycleMs long. The failing turn sleeps as well, so the next
// attempt comes after 1 + 10 sleeps, about 1100 ms, if somebody waits all that time.
const int kCyclesSkippedAfterFailure = 10;
const OpcUa_UInt32 kReverseChannelLifetime = 3600000;
const OpcUa_UInt32 kAcceptTimeoutMs = 10000;

// Holds the mutex to the end of the enclosing block, early returns included. Several methods open
// an inner block for it, so that the lock ends before a channel is deleted or the stack is called.
class Locker
{
public:
    explicit Locker(UaMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~Locker() { m_mutex.unlock(); }

private:
    UaMutex& m_mutex;
};

// One endpoint per client URL (exact text); the map holds no reference.
struct Registry
{
    std::mutex mutex;
    std::map<UaString, UaReverseEndpoint*> endpoints;
};

// Created at the first call, which the language lets only one thread do. The caller locks `mutex`
// itself before it touches `endpoints`.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// pCallbackData is the endpoint, given as `this` in beginConnect. The status goes back to the
// stack: OpcUa_BadContinue for a channel that was taken over, OpcUa_BadInvalidState for one that
// nobody takes.
OpcUa_StatusCode UaReverseEndpoint_ReverseHello(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                const OpcUa_String* pServerUri, const OpcUa_String* pEndpointUrl)
{
    auto* endpoint = static_cast<UaReverseEndpoint*>(pCallbackData);
    return endpoint->receivedReverseConnect(hChannel, UaString(pServerUri), UaString(pEndpointUrl));
}

// Whatever the event, a channel still pending is retired. A channel already handed over has no
// record left here, so its later events change nothing.
OpcUa_StatusCode UaReverseEndpoint_ChannelConnectionStateChanged(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                                 OpcUa_Channel_Event eEvent, OpcUa_StatusCode uStatus,
                                                                 const OpcUa_Channel_EventArgument*)
{
    static const char* const kEvents[] = {"Event_Invalid", "Event_Connected", "Event_Disconnected", "Event_Renewed",
                                          "Event_VerifyCertificate"};
    LibT::traceProgramFlow("--> UaReverseEndpoint_ChannelConnectionStateChanged uStatus=0x%lx event=%u",
                           (unsigned long)uStatus, (unsigned)eEvent);
    // The five names cover the values 0 to 4; a value of 5 or more appears only as the number
    // traced above.
    if ((unsigned)eEvent < sizeof(kEvents) / sizeof(kEvents[0]))
        LibT::traceData("UaReverseEndpoint_ChannelConnectionStateChanged with %s", kEvents[eEvent]);
    static_cast<UaReverseEndpoint*>(pCallbackData)->invalidateChannel(hChannel);
    LibT::traceProgramFlow("<-- UaReverseEndpoint_ChannelConnectionStateChanged");
    return OpcUa_Good;
}

} // namespace

// ---- channel records

ChannelRecord::~ChannelRecord()
{
    // Null after a handover: the channel then belongs to its receiver and outlives this record.
    if (channel == nullptr)
        return;
    if (connected) {
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Disconnect");
        const OpcUa_StatusCode status = OpcUa_Channel_Disconnect(channel);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Disconnect [ret=0x%lx]", (unsigned long)status);
    }
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete");
    OpcUa_Channel_Delete(&channel);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");
    channel = nullptr;
}

// ---- the endpoint

UaReverseEndpoint::UaReverseEndpoint()
{
    LibT::traceCtorDtor("Ctor UaReverseEndpoint");
}

// The thread has to end before the channels go, because while it runs it can arm another accept
// that would call back into a destroyed object. The disconnect() already made by releaseEndpoint
// is not enough: the thread may have armed again since.
UaReverseEndpoint::~UaReverseEndpoint()
{
    LibT::traceCtorDtor("--> Dtor UaReverseEndpoint");
    {
        Locker lock(m_mutex);
        m_running = false;
    }
    // Called without m_mutex, which run() needs to see that m_running is false and to leave its
    // loop.
    wait();
    disconnect();
    for (auto& entry : m_sessionsByEndpointUrl)
        delete entry.second;
    LibT::traceCtorDtor("<-- Dtor UaReverseEndpoint");
}

// Makes the map key of a server endpoint URL, so that registration and ReverseHello meet whatever
// their letter case. A host written Server-A becomes server-a; a trailing slash is kept and still
// makes a different key.
UaString UaReverseEndpoint::normalise(const UaString& endpointUrl)
{
    // ASCII letters only; every other byte of the UTF-8 text stays as it is.
    std::string text = endpointUrl.toUtf8() ? endpointUrl.toUtf8() : "";
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return UaString(text.c_str());
}

UaString UaReverseEndpoint::url() const
{
    Locker lock(m_mutex);
    return m_url;
}

size_t UaReverseEndpoint::pendingCount() const
{
    Locker lock(m_mutex);
    return m_pendingChannels.size();
}

// The endpoint keeps the bare pointer without owning it, so the session must stay valid until it
// is unregistered or has received its channel. Registering the same pointer twice for one URL
// leaves a single entry. Nothing is woken here: run() sees the new entry at its next turn.
void UaReverseEndpoint::registerSession(const UaString& endpointUrl, UaReverseEndpointCallback* session)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::registerSession EndpointUrl=%s", endpointUrl.toUtf8());
    Locker lock(m_mutex);
    // For a new URL operator[] adds a null entry, and the reference lets the next lines fill it in
    // place.
    UaSessionForServerEndpoint*& waiting = m_sessionsByEndpointUrl[normalise(endpointUrl)];
    if (waiting == nullptr)
        waiting = new UaSessionForServerEndpoint;
    waiting->sessions.insert(session);
    LibT::traceProgramFlow("<-- UaReverseEndpoint::registerSession");
}

// receivedReverseConnect holds m_mutex during its callback, so another thread that unregisters
// waits here until a running callback has returned. An unknown URL or session is ignored.
void UaReverseEndpoint::unregisterSession(const UaString& endpointUrl, UaReverseEndpointCallback* session)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::unregisterSession EndpointUrl=%s", endpointUrl.toUtf8());
    Locker lock(m_mutex);
    auto it = m_sessionsByEndpointUrl.find(normalise(endpointUrl));
    if (it != m_sessionsByEndpointUrl.end()) {
        it->second->sessions.erase(session);
        // An empty set must not stay in the map: run() takes any entry as a sign that somebody
        // waits, and receivedReverseConnect takes the first session of the set it finds.
        if (it->second->sessions.empty()) {
            delete it->second;
            m_sessionsByEndpointUrl.erase(it);
        }
    }
    LibT::traceProgramFlow("<-- UaReverseEndpoint::unregisterSession");
}

// One discovery at most: a second call is refused even with the same pointer. Unlike a session, a
// discovery stays registered after it has received a channel.
UaStatus UaReverseEndpoint::registerDiscovery(UaReverseEndpointCallback* discovery)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::registerDiscovery");
    Locker lock(m_mutex);
    if (m_pDiscovery != nullptr) {
        LibT::traceProgramFlow("<-- UaReverseEndpoint::registerDiscovery [ret=OpcUa_BadInvalidState]");
        return OpcUa_BadInvalidState;
    }
    m_pDiscovery = discovery;
    LibT::traceProgramFlow("<-- UaReverseEndpoint::registerDiscovery [ret=OpcUa_Good]");
    return OpcUa_Good;
}

void UaReverseEndpoint::unregisterDiscovery(UaReverseEndpointCallback* discovery)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::unregisterDiscovery");
    Locker lock(m_mutex);
    // A caller whose own registration was refused cannot remove the discovery that holds the
    // place.
    if (m_pDiscovery == discovery)
        m_pDiscovery = nullptr;
    LibT::traceProgramFlow("<-- UaReverseEndpoint::unregisterDiscovery");
}

// Looks at the state under m_mutex and releases it for beginConnect and for the sleep; otherwise
// callbacks and registrations would be blocked for that time.
void UaReverseEndpoint::run()
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::run");
    int countdown = 0;
    m_mutex.lock();
    while (m_running) {
        bool arm = false;
        // With nobody waiting the countdown stands still, and it goes on from there when the next
        // waiter registers.
        if ((m_pDiscovery != nullptr || !m_sessionsByEndpointUrl.empty()) && !m_acceptPending) {
            if (countdown <= 0)
                arm = true;
            else
                --countdown;
        }
        m_mutex.unlock();
        if (arm && beginConnect().isBad())
            countdown = kCyclesSkippedAfterFailure;
        UaClock::current()->sleep(kCycleMs);
        m_mutex.lock();
    }
    m_mutex.unlock();
    LibT::traceProgramFlow("<-- UaReverseEndpoint::run");
}

// Arms one accept on a new channel. The slot is marked as taken under the same lock that checks
// m_running, and is given back when creating the channel or starting the accept fails. After a
// success it is acceptEnded or disconnect that frees it.
UaStatus UaReverseEndpoint::beginConnect()
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::beginConnect");
    std::list<ChannelRecordPtr> dropped;
    UaString url;
    {
        Locker lock(m_mutex);
        if (!m_running) {
            LibT::traceProgramFlow("<-- UaReverseEndpoint::beginConnect [ret=OpcUa_BadInvalidState] - already in "
                                   "shut down");
            return OpcUa_BadInvalidState;
        }
        m_acceptPending = true;
        // Channels retired by invalidateChannel are deleted here, when the next accept is armed;
        // those left over at the end go in disconnect().
        dropped.swap(m_invalidatedChannels);
        url = m_url;
    }
    // Deleted without the mutex: a callback of that channel may be waiting for it.
    dropped.clear();

    OpcUa_Channel channel = nullptr;
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Create");
    UaStatus status = OpcUa_Channel_Create(&channel, OpcUa_Channel_SerializerType_Binary);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Create [ret=0x%lx]", (unsigned long)status.statusCode());
    if (status.isBad()) {
        Locker lock(m_mutex);
        m_acceptPending = false;
        return status;
    }
    // The record is entered before the stack can report on the channel.
    auto record = std::make_shared<ChannelRecord>();
    record->channel = channel;
    {
        Locker lock(m_mutex);
        m_pendingChannels[channel] = record;
        // A callback may arrive before BeginAccept returns. If the channel were not noted by then,
        // acceptEnded would not recognise it and the slot would stay taken.
        m_armedChannel = channel;
    }
    OpcUa_String policy;
    OpcUa_String_Initialize(&policy);
    m_securityInfo.sSecurityPolicy.copyTo(&policy);
    LibT::traceInterfaceCall("CALL OpcUa_Channel_BeginAccept");
    status = OpcUa_Channel_BeginAccept(channel, url.toUtf8(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
                                       nullptr, m_securityInfo.certificateStoreConfiguration(), &policy,
                                       m_securityInfo.messageSecurityMode, kReverseChannelLifetime, nullptr,
                                       kAcceptTimeoutMs, UaReverseEndpoint_ReverseHello,
                                       UaReverseEndpoint_ChannelConnectionStateChanged, this);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_BeginAccept [ret=0x%lx]", (unsigned long)status.statusCode());
    OpcUa_String_Clear(&policy);
    if (status.isBad()) {
        ChannelRecordPtr failed;
        {
            Locker lock(m_mutex);
            auto it = m_pendingChannels.find(channel);
            // The record can be gone already, for instance when a state event has moved it to
            // m_invalidatedChannels; `failed` then stays null.
            if (it != m_pendingChannels.end()) {
                failed = it->second;
                m_pendingChannels.erase(it);
            }
            m_acceptPending = false;
            m_armedChannel = nullptr;
        }
        failed.reset();
    }
    LibT::traceProgramFlow("<-- UaReverseEndpoint::beginConnect [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

// Sessions registered for the URL come first; the discovery gets only what no session waits for.
// m_mutex is held to the end, callbacks included, so whatever else needs it waits until the
// callback returns.
OpcUa_StatusCode UaReverseEndpoint::receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                                           const UaString& endpointUrl)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::receivedReverseConnect ServerUri=%s EndpointUrl=%s",
                           serverUri.toUtf8(), endpointUrl.toUtf8());
    Locker lock(m_mutex);
    // Done before the decision below, so that a refused channel frees the slot too and run() can
    // arm the next accept.
    acceptEnded(channel);
    auto waiting = m_sessionsByEndpointUrl.find(normalise(endpointUrl));
    auto pending = m_pendingChannels.find(channel);
    // A channel that is no longer armed is on its way out: nobody may take it.
    if ((waiting == m_sessionsByEndpointUrl.end() && m_pDiscovery == nullptr) || pending == m_pendingChannels.end()) {
        // A channel refused while its record is still pending keeps that record until a state
        // event, removeChannel or disconnect() takes it out.
        LibT::traceProgramFlow("<-- UaReverseEndpoint::receivedReverseConnect - nothing to process, return "
                               "BadInvalidState");
        return OpcUa_BadInvalidState;
    }
    // Handed over: the record goes without touching the channel.
    pending->second->channel = nullptr;
    m_pendingChannels.erase(pending);
    if (waiting == m_sessionsByEndpointUrl.end()) {
        m_pDiscovery->receivedReverseConnect(channel, serverUri, endpointUrl);
        LibT::traceProgramFlow("<-- UaReverseEndpoint::receivedReverseConnect - forwarded to discovery");
        return OpcUa_BadContinue;
    }
    UaReverseEndpointCallback* session = *waiting->second->sessions.begin();
    session->receivedReverseConnect(channel, serverUri, endpointUrl);
    // A registration is good for one channel: to get another, the session has to register again.
    waiting->second->sessions.erase(session);
    if (waiting->second->sessions.empty()) {
        delete waiting->second;
        m_sessionsByEndpointUrl.erase(waiting);
    }
    LibT::traceProgramFlow("<-- UaReverseEndpoint::receivedReverseConnect - forwarded to session");
    return OpcUa_BadContinue;
}

// Say channel A was refused and B has been armed since: a late event for A fails this comparison,
// so B keeps the slot and run() does not arm a second accept beside it.
void UaReverseEndpoint::acceptEnded(OpcUa_Channel channel)
{
    if (channel != m_armedChannel)
        return;
    m_acceptPending = false;
    m_armedChannel = nullptr;
}

// Runs inside a stack callback for this very channel, so the record is only moved aside and the
// deletion is left to beginConnect or disconnect.
void UaReverseEndpoint::invalidateChannel(OpcUa_Channel channel)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::invalidateChannel");
    Locker lock(m_mutex);
    acceptEnded(channel);
    auto it = m_pendingChannels.find(channel);
    if (it != m_pendingChannels.end()) {
        m_invalidatedChannels.push_back(it->second);
        m_pendingChannels.erase(it);
    }
    LibT::traceProgramFlow("<-- UaReverseEndpoint::invalidateChannel");
}

void UaReverseEndpoint::removeChannel(OpcUa_Channel channel)
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::removeChannel");
    ChannelRecordPtr record;
    {
        Locker lock(m_mutex);
        auto it = m_pendingChannels.find(channel);
        if (it != m_pendingChannels.end()) {
            // Keeps a reference beyond the erase, which would otherwise run the destructor, and
            // with it the stack calls, under the lock.
            record = it->second;
            m_pendingChannels.erase(it);
        }
    }
    // Closed and deleted here, without the mutex.
    record.reset();
    LibT::traceProgramFlow("<-- UaReverseEndpoint::removeChannel");
}

// Can be called repeatedly: the swap empties the members, so a second call finds only what was
// armed or retired in between.
void UaReverseEndpoint::disconnect()
{
    LibT::traceProgramFlow("--> UaReverseEndpoint::disconnect");
    std::map<OpcUa_Channel, ChannelRecordPtr> pending;
    std::list<ChannelRecordPtr> invalidated;
    {
        Locker lock(m_mutex);
        pending.swap(m_pendingChannels);
        invalidated.swap(m_invalidatedChannels);
        m_acceptPending = false;
        m_armedChannel = nullptr;
    }
    // Closed and deleted without the mutex, so that a ReverseHello waiting for it
    // finds its channel gone and refuses it.
    for (auto& entry : pending) {
        // The record's destructor disconnects only a channel marked `connected`, which an accept
        // still waiting is not.
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Disconnect");
        const OpcUa_StatusCode status = OpcUa_Channel_Disconnect(entry.first);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Disconnect [ret=0x%lx]", (unsigned long)status);
    }
    pending.clear();
    invalidated.clear();
    LibT::traceProgramFlow("<-- UaReverseEndpoint::disconnect");
}

// ---- the handle

UaReverseConnect::UaReverseConnect() : m_pEndpoint(nullptr)
{
    LibT::traceCtorDtor("Ctor UaReverseConnect private");
}

// The key is the URL text as given, so spellings that differ only in letter case get separate
// endpoints. Search and insertion share one lock, so two threads cannot both create a listener for
// the same text.
UaReverseConnect::UaReverseConnect(const UaString& sReverseURL) : m_pEndpoint(nullptr)
{
    LibT::traceCtorDtor("--> Ctor UaReverseConnect sReverseURL=%s", sReverseURL.toUtf8());
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.endpoints.find(sReverseURL);
    if (it == r.endpoints.end()) {
        m_pEndpoint = new UaReverseEndpoint;
        // Set before start(), because the new thread reads it in beginConnect.
        m_pEndpoint->m_url = sReverseURL;
        m_pEndpoint->start();
        r.endpoints[sReverseURL] = m_pEndpoint;
    } else {
        m_pEndpoint = it->second;
        m_pEndpoint->addRef();
    }
    LibT::traceCtorDtor("<-- Ctor UaReverseConnect");
}

UaReverseConnect::UaReverseConnect(const UaReverseConnect& other) : m_pEndpoint(nullptr)
{
    LibT::traceCtorDtor("--> Ctor UaReverseConnect with other");
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    m_pEndpoint = other.m_pEndpoint;
    if (m_pEndpoint != nullptr)
        m_pEndpoint->addRef();
    LibT::traceCtorDtor("<-- Ctor UaReverseConnect");
}

UaReverseConnect& UaReverseConnect::operator=(const UaReverseConnect& other)
{
    // Two handles on one endpoint already hold a reference each, so the counts are right as they
    // are.
    if (this == &other || m_pEndpoint == other.m_pEndpoint)
        return *this;
    releaseEndpoint();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    m_pEndpoint = other.m_pEndpoint;
    if (m_pEndpoint != nullptr)
        m_pEndpoint->addRef();
    return *this;
}

UaReverseConnect::~UaReverseConnect()
{
    LibT::traceCtorDtor("--> Dtor UaReverseConnect");
    releaseEndpoint();
    LibT::traceCtorDtor("<-- Dtor UaReverseConnect");
}

// The count is tested and the entry erased under the registry's mutex, so no constructor can find
// an endpoint whose last reference is going. With two handles the first release takes the count
// from 2 to 1; the second sees 1, removes the entry and tears the endpoint down.
void UaReverseConnect::releaseEndpoint()
{
    if (m_pEndpoint == nullptr)
        return;
    UaReverseEndpoint* endpoint = m_pEndpoint;
    m_pEndpoint = nullptr;
    bool last = false;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (endpoint->referenceCount() == 1) {
            // m_url is fixed before the endpoint is published: read without its lock,
            // which must never be taken under the registry's.
            r.endpoints.erase(endpoint->m_url);
            last = true;
        } else {
            // Not the last one: released under the registry's mutex.
            endpoint->release();
        }
    }
    // Done after the registry is unlocked: the destructor waits for the thread, and handles for
    // other URLs must not be held up by that.
    if (last) {
        endpoint->disconnect();
        endpoint->release();
    }
}

// A handle without an endpoint, as the default constructor makes it, ignores this call, whereas
// connectDiscovery answers OpcUa_BadInvalidState.
void UaReverseConnect::connectSession(const UaString& endpointUrl, UaReverseEndpointCallback* session)
{
    LibT::traceProgramFlow("--> UaReverseConnect::connectSession EndpointUrl=%s", endpointUrl.toUtf8());
    if (m_pEndpoint != nullptr)
        m_pEndpoint->registerSession(endpointUrl, session);
    LibT::traceProgramFlow("<-- UaReverseConnect::connectSession");
}

void UaReverseConnect::disconnectSession(const UaString& endpointUrl, UaReverseEndpointCallback* session)
{
    if (m_pEndpoint != nullptr)
        m_pEndpoint->unregisterSession(endpointUrl, session);
}

UaStatus UaReverseConnect::connectDiscovery(UaReverseEndpointCallback* discovery)
{
    LibT::traceProgramFlow("--> UaReverseConnect::connectDiscovery");
    const UaStatus status =
        m_pEndpoint != nullptr ? m_pEndpoint->registerDiscovery(discovery) : UaStatus(OpcUa_BadInvalidState);
    LibT::traceProgramFlow("<-- UaReverseConnect::connectDiscovery [ret = 0x%lx]", (unsigned long)status.statusCode());
    return status;
}

void UaReverseConnect::disconnectDiscovery(UaReverseEndpointCallback* discovery)
{
    if (m_pEndpoint != nullptr)
        m_pEndpoint->unregisterDiscovery(discovery);
}

UaString UaReverseConnect::url() const
{
    return m_pEndpoint != nullptr ? m_pEndpoint->url() : UaString();
}

} // namespace UaClientSdk
