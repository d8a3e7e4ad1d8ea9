// A client channel: opc.tcp connection, UA Secure Conversation under every policy,
// one receive (I/O) thread and one dispatcher thread.
//
// Reading the socket is one role at a time. The I/O thread holds it while it
// watches the socket; a synchronous caller whose request is the only one
// outstanding takes it over (the I/O thread stops watching for data, without
// being woken) and reads its own response on its own thread: a send, a receive
// and one context switch per call. Everything it receives is handled as the I/O
// thread would; a loss it meets is handed back for the I/O thread to report.
// While nothing is outstanding the I/O thread waits only for the peer's close, so
// a caller taking the role needs no system call to keep it from reading.
#pragma once

#include <uastack/opcua_channel.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_stream.h>

#include "netclock_p.h"
#include "transport_p.h"
#include "wakeevent_p.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace uastack {
namespace net {

using Bytes = std::vector<unsigned char>;

// Negotiated by HEL and ACK.
class SecurityConfig;
struct TokenKeys;

struct TransportLimits
{
    std::uint32_t receiveBufferSize = 0;   // ours: the largest chunk we accept
    std::uint32_t maxMessageSize = 0;      // ours: the largest response
    std::uint32_t maxChunkCount = 0;       // ours
    std::uint32_t sendChunkSize = 0;       // what we send in
    std::uint32_t peerMaxMessageSize = 0;  // 0 = no limit
    std::uint32_t peerMaxChunkCount = 0;   // 0 = no limit
};

// An encoded message body in the buffer the encoder wrote (layer memory).
struct EncodedBody
{
    struct Free
    {
        void operator()(unsigned char* data) const { OpcUa_Memory_Free(data); }
    };
    std::unique_ptr<unsigned char, Free> data;
    std::size_t size = 0;
};

class Channel final : public ServiceTransport
{
public:
    Channel();
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    OpcUa_StatusCode start();
    OpcUa_StatusCode connect(const char* url, OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData,
                             std::uint32_t requestedLifetime, const OpcUa_String* auditEntryId,
                             OpcUa_Channel_SecurityToken** ppToken, std::uint32_t networkTimeout, int preparedFd,
                             std::shared_ptr<const SecurityConfig> security, bool fromAccept = false);
    // Reverse connect: arms the channel on the listening socket of url.
    OpcUa_StatusCode beginAccept(const char* url, std::shared_ptr<const SecurityConfig> security,
                                 std::uint32_t requestedLifetime, const OpcUa_String* auditEntryId,
                                 std::uint32_t timeout, OpcUa_Channel_PfnReverseHello rheCb,
                                 OpcUa_Channel_PfnConnectionStateChanged stateCb, void* cbData);
    // A listening socket hands a connection (under its registry lock); false: not armed any more.
    bool takeConnection(int fd);
    OpcUa_StatusCode changeCallbackInformation(OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData);
    OpcUa_StatusCode setEndpointSecurityParameters(std::shared_ptr<const SecurityConfig> security,
                                                   std::uint32_t requestedLifetime);
    OpcUa_StatusCode disconnect();
    // Returns true when the caller frees the channel, false when deletion is deferred
    // to the dispatcher (called from one of the channel's callbacks).
    bool prepareDelete();
    OpcUa_StatusCode setNamespaceUris(char** uris);

    // Encodes and sends a request; sync waits for the response. Owned response
    // and its type on Good (a ServiceFault included).
    OpcUa_StatusCode call(const OpcUa_EncodeableType* requestType, void* request,
                          const OpcUa_EncodeableType* responseType, void** response,
                          OpcUa_EncodeableType** actualType) override;
    OpcUa_StatusCode begin(const OpcUa_EncodeableType* requestType, void* request,
                           const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete cb,
                           void* cbData) override;

private:
    enum class State { Created, Connecting, Connected, Disconnected, Armed, Accepting };

    struct Pending
    {
        std::uint32_t id = 0;
        const OpcUa_EncodeableType* responseType = nullptr;
        Clock::time_point deadline;
        OpcUa_Channel_PfnRequestComplete cb = nullptr;
        void* cbData = nullptr;
        bool sync = false;
        bool done = false;
        OpcUa_StatusCode status = OpcUa_Good;
        void* response = nullptr;
        OpcUa_EncodeableType* type = nullptr;
        std::condition_variable* waiter = nullptr;   // a synchronous caller waiting (m_mutex)
    };
    // A synchronous call's record lives on the caller's stack, an asynchronous
    // one in the channel's spares until its completion is queued.
    using PendingPtr = Pending*;

    // The outstanding requests by id, kept in a vector sorted by id: no allocation
    // per request once it has room for the usual few.
    class PendingTable
    {
    public:
        using Entry = std::pair<std::uint32_t, Pending*>;
        PendingTable() { m_entries.reserve(32); }
        void insert(std::uint32_t id, Pending* p)
        {
            // Ids grow, so the new one nearly always goes last.
            auto at = m_entries.empty() || m_entries.back().first < id ? m_entries.end() : lowerBound(id);
            m_entries.insert(at, Entry(id, p));
        }
        Pending* find(std::uint32_t id) const
        {
            auto it = lowerBound(id);
            return it != m_entries.end() && it->first == id ? it->second : nullptr;
        }
        std::size_t count(std::uint32_t id) const { return find(id) ? 1 : 0; }
        void erase(std::uint32_t id)
        {
            auto it = lowerBound(id);
            if (it != m_entries.end() && it->first == id)
                m_entries.erase(it);
        }
        bool empty() const { return m_entries.empty(); }
        std::size_t size() const { return m_entries.size(); }
        std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
        std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    private:
        std::vector<Entry>::const_iterator lowerBound(std::uint32_t id) const
        {
            return std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                    [](const Entry& e, std::uint32_t key) { return e.first < key; });
        }
        std::vector<Entry> m_entries;
    };

    struct Assembly
    {
        Bytes body;
        std::uint32_t chunks = 0;
        bool dropped = false;
        OpcUa_StatusCode dropStatus = OpcUa_Good;
    };

    struct Item
    {
        bool event = false;
        OpcUa_Channel_PfnRequestComplete cb = nullptr;
        void* cbData = nullptr;
        void* response = nullptr;
        OpcUa_EncodeableType* type = nullptr;
        OpcUa_StatusCode status = OpcUa_Good;
        OpcUa_Channel_PfnConnectionStateChanged stateCb = nullptr;
        OpcUa_Channel_Event ev = OpcUa_Channel_Event_Invalid;
        bool hasToken = false;
        OpcUa_ChannelSecurityToken token{};
        OpcUa_Channel_PfnReverseHello rheCb = nullptr;   // set: a ReverseHello for the callback
        std::string serverUri, endpointUrl;
    };

    // The body stays in the encoder's buffer, so sending copies it once, into the
    // chunks. For the handshake and the close; requests use the channel's own buffer.
    OpcUa_StatusCode encodeBody(const OpcUa_EncodeableType* type, const void* object, EncodedBody& out);
    // A request into the channel's request stream (m_requestMutex held): its bytes
    // stay there until the next request.
    OpcUa_StatusCode encodeRequest(const OpcUa_EncodeableType* type, const void* object, const unsigned char** data,
                                   std::size_t* size);
    // An asynchronous request's record from the spares (m_mutex held), and back.
    Pending* takeSpareLocked();
    void releaseSpareLocked(Pending* p);
    // expected: the response type awaited, which spares the lookup of the usual answer.
    OpcUa_StatusCode decodeBody(const unsigned char* data, std::size_t length, OpcUa_EncodeableType** type,
                                void** object, const OpcUa_EncodeableType* expected = nullptr);
    // The reader role as a synchronous caller took it.
    struct ReaderRole
    {
        bool taken = false;
        int fd = -1;
        std::uint64_t generation = 0;
    };
    // role: a synchronous caller that takes the reader role when nothing else is outstanding.
    OpcUa_StatusCode registerAndSend(Pending* p, const OpcUa_EncodeableType* requestType, void* request,
                                     ReaderRole* role = nullptr);
    // The caller holding the reader role reads until its request is done; Bad:
    // the connection is lost with that cause.
    OpcUa_StatusCode readOwnResponse(Pending* p, const ReaderRole& role);
    // The I/O thread watches the socket again and reports the cause of a loss.
    void handBack(const ReaderRole& role, OpcUa_StatusCode cause);
    // Reads once (blocking up to the socket's receive time-out, or not at all) and
    // handles every whole chunk received; Bad: the connection is lost with it.
    OpcUa_StatusCode readChunks(int fd, bool blocking);
    // With m_mutex: a request past its deadline completes with BadTimeout and its
    // late response is dropped quietly.
    void timeOutLocked(Pending* p);
    // tryOnly: give up (BadRequestInterrupted) rather than wait behind another sender.
    OpcUa_StatusCode sendChunks(const char* messageType, std::uint32_t requestId, const unsigned char* body,
                                std::size_t size, bool tryOnly = false);
    OpcUa_StatusCode sendOpen(int fd, std::uint32_t requestId, std::uint32_t requestType, std::uint32_t lifetime,
                              const OpcUa_String* auditEntryId);
    std::uint32_t nextRequestId();

    OpcUa_StatusCode handshake(int fd, const char* url, Clock::time_point deadline, std::uint32_t requestedLifetime,
                               const OpcUa_String* auditEntryId);

    void ioMain();
    OpcUa_StatusCode receiveLoop(int fd, std::uint64_t generation);
    OpcUa_StatusCode processChunk(unsigned char* chunk, std::uint32_t size);
    OpcUa_StatusCode processOpenResponse(const unsigned char* chunk, std::uint32_t size);
    // body: the whole message body, in a chunk or assembled from several.
    OpcUa_StatusCode finishMessage(std::uint32_t requestId, const unsigned char* body, std::size_t size);
    void expireLocked(Clock::time_point now);
    Clock::time_point nextWakeLocked() const;

    // Answers whether the completion was queued for the dispatcher (a synchronous
    // caller is woken here instead). wakeLater: a queued one is not woken here; the
    // caller wakes the dispatcher once it let go of m_mutex (woken under it, the
    // dispatcher's first channel call would block).
    bool completeLocked(Pending* p, OpcUa_StatusCode status, void* response, OpcUa_EncodeableType* type,
                        bool wakeLater = false);
    void failAllLocked(OpcUa_StatusCode status);
    void loseLocked(OpcUa_StatusCode cause);
    void wakeIo();

    void acceptMain(Clock::time_point deadline);
    void enqueueStateLocked(OpcUa_Channel_Event ev, OpcUa_StatusCode status, const OpcUa_ChannelSecurityToken* token);

    void enqueue(Item&& item, bool wake = true);
    void wakeDispatcher() { m_dispatchWake.signal(); }
    void dispatcherMain();
    void deliver(Item& item);
    void teardownThreads(bool fromDispatcher);

    // State, pending requests, token: m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_ioCv;
    // The reader role (m_mutex): the I/O thread watches the connection's socket
    // (m_ioWatching) and is reading it (m_ioReading), or a caller reads it
    // (m_callerReading); a loss that caller met waits in m_handedCause.
    bool m_ioWatching = false;
    bool m_ioReading = false;
    bool m_callerReading = false;
    std::uint32_t m_readerAwaited = 0;   // the I/O thread waits on m_ioCv for the caller to let go
    bool m_rxBlocking = false;   // the socket blocks, so a caller may wait in recv
    // The I/O thread waits for data only while something is outstanding that no
    // caller reads itself; otherwise only for the peer's close (m_mutex).
    bool m_watchIn = false;
    std::uint32_t m_lateAwaited = 0;   // timed out, their answers not seen yet
    // Data is awaited: something outstanding, a renewal, or a late answer to drop.
    bool awaitingDataLocked() const { return !m_pending.empty() || m_renewRequestId != 0 || m_lateAwaited != 0; }
    void watchLocked(bool data);
    OpcUa_StatusCode m_handedCause = OpcUa_Good;
    State m_state = State::Created;
    std::uint64_t m_generation = 0;
    bool m_stop = false;
    int m_ioFd = -1;              // while connected: read by the I/O thread
    PendingTable m_pending;
    std::vector<std::unique_ptr<Pending>> m_sparePending;   // records for asynchronous requests
    std::deque<std::uint32_t> m_timedOut;   // bounded, oldest first
    std::set<std::uint32_t> m_timedOutSet;
    OpcUa_Channel_PfnConnectionStateChanged m_stateCb = nullptr;
    void* m_stateCbData = nullptr;
    OpcUa_ChannelSecurityToken m_token{};
    OpcUa_Channel_SecurityToken m_tokenRecord{};
    std::uint32_t m_previousTokenId = 0;
    Clock::time_point m_previousTokenEnd;
    Clock::time_point m_renewAt;
    // When the I/O thread's poll ends at the latest (m_mutex).
    Clock::time_point m_plannedWake = Clock::time_point::min();
    Clock::time_point m_tokenEnd;
    std::uint32_t m_renewRequestId = 0;
    std::uint32_t m_requestedLifetime = 0;
    std::uint32_t m_lastReceivedSequence = 0;
    TransportLimits m_limits;
    std::vector<std::string> m_namespaceUris;
    // Replaced whole by SetNamespaceUris; encoders and decoders keep the one they started with.
    std::shared_ptr<OpcUa_StringTable> namespaces();
    std::mutex m_namespaceMutex;
    std::shared_ptr<OpcUa_StringTable> m_namespaces;
    // The size of the last request body: the next encoder starts with that much
    // room instead of growing (and copying) from a small block.
    std::atomic<std::uint32_t> m_bodySizeHint{0};

    // Requests are encoded into one stream per channel and sent from it:
    // m_requestMutex, taken before m_mutex and m_sendMutex, from the encoding
    // until the last chunk is out. Reset per request, never re-created.
    std::mutex m_requestMutex;
    OpcUa_OutputStream* m_requestStream = nullptr;

    // The open socket, so that Disconnect can shut it down even while a sender is
    // blocked in it: m_fdMutex, a leaf lock (nothing is taken while holding it).
    // Closing takes m_sendMutex too, so no sender ever writes to a reused number.
    std::mutex m_fdMutex;
    int m_openFd = -1;

    // Sending: m_sendMutex; chunks of different messages never interleave.
    std::mutex m_sendMutex;
    int m_sendFd = -1;
    std::uint32_t m_sendSequence = 0;
    std::uint32_t m_sendTokenId = 0;
    std::uint32_t m_channelId = 0;
    // Fixed for one connection: written by Connect before any sender or the I/O thread uses it.
    std::shared_ptr<const SecurityConfig> m_security;
    std::shared_ptr<const TokenKeys> m_sendKeys;
    Bytes m_sendChunk;   // one chunk as it is sealed and written, sized once
    std::vector<unsigned char> m_clientNonce;   // of the OPN in flight; wiped once keys are derived

    std::uint32_t m_requestCounter = 0;   // m_mutex

    // Reverse connect, m_mutex: the accept in progress and the parameters it opens with.
    std::thread m_acceptThread;
    std::condition_variable m_acceptCv;
    int m_acceptFd = -1;
    bool m_acceptCancelled = false;
    OpcUa_Channel_PfnReverseHello m_rheCb = nullptr;
    void* m_rheCbData = nullptr;
    bool m_rheAnswered = false;
    OpcUa_StatusCode m_rheAnswer = OpcUa_Good;
    std::shared_ptr<const SecurityConfig> m_acceptSecurity;
    std::uint32_t m_acceptLifetime = 0;
    std::uint32_t m_acceptTimeout = 0;
    bool m_acceptHasAudit = false;
    std::string m_acceptAudit;

    int m_wakeFd = -1;   // eventfd: wakes the I/O thread's wait
    int m_epollFd = -1;  // what the I/O thread waits on: the wake-up and the socket
    std::thread m_io;

    // Dispatcher: m_dispatchMutex; it sleeps on m_dispatchWake while the queue is empty.
    std::mutex m_dispatchMutex;
    WakeEvent m_dispatchWake;
    std::deque<Item> m_queue;
    bool m_dispatchStop = false;
    bool m_deferredDelete = false;
    std::thread m_dispatcher;
    std::thread::id m_dispatcherId;

    // The reader role's (and Connect's before the I/O thread takes the connection).
    Bytes m_rxBuffer;
    std::size_t m_rxFilled = 0;
    long m_rxTimeoutUs = 0;   // the socket's receive time-out as last set
    std::map<std::uint32_t, Assembly> m_assembly;
    std::shared_ptr<const TokenKeys> m_receiveKeys;
    std::shared_ptr<const TokenKeys> m_previousReceiveKeys;
};

// Connects over an already connected stream socket (the fuzz target's in-memory
// socket), which the channel then owns; the URL is only sent in HEL.
OpcUa_StatusCode connectOverSocket(OpcUa_Channel channel, int fd, const char* url, std::uint32_t networkTimeout,
                                   OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData);

// The channel behind a handle of the layer.
inline Channel* channelOf(OpcUa_Channel handle)
{
    return static_cast<Channel*>(transportOf(handle));
}

} // namespace net
} // namespace uastack
