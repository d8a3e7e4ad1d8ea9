// The scripted channels and the service engine of uastack_fake. One mutex guards
// all of the fake's state; no callback and no responder runs while it is held.

#include <uafake/uafake.h>

#include "transport_p.h"

#include <uastack/opcua_datetime.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_stream.h>
#include <uastack/opcua_string.h>

#include "proxystub_p.h"
#include "typeengine.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace uafake {

// Plays a UA server for tests at the channel level, so service calls and connection events follow
// a script without any network. A service call on a connected channel is recorded, paired with a
// pushed answer or one made by a responder, and then usually parked as a Pending until it is due,
// released or failed. Synchronous callers wait on the shared condition variable and collect their
// own result; asynchronous completions and connection events are queued and run on the channel's
// dispatcher thread. A channel starts that thread in Create, becomes Connected through Connect or
// through BeginAccept followed by deliverReverseHello, and is freed by Delete once its queue has
// drained.
struct Answer::Data
{
    // Response goes out as a decoded object. Transport makes the call itself return the status at
    // once, so an asynchronous caller gets no callback. None is accepted like a response but
    // completes without an object, carrying only the status.
    enum Kind { Response, Transport, None } kind = Response;
    OpcUa_EncodeableType* type = nullptr;
    void* object = nullptr; // owned
    OpcUa_StatusCode status = OpcUa_Good;
    unsigned delayMs = 0;
    bool hold = false;

    Data() = default;
    // Copying would leave two owners of object and delete it twice; Answer shares one Data through
    // a shared pointer instead.
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data()
    {
        if (object != nullptr)
            OpcUa_EncodeableObject_Delete(type, &object);
    }
};

} // namespace uafake

namespace {

// What an event without a token or certificate carries.
const OpcUa_Channel_EventArgument kNoArgument{nullptr, nullptr};

using Clock = std::chrono::steady_clock;
using uafake::Answer;

struct FakeChannel;

// A request that was accepted and not answered yet.
struct Pending
{
    // Not read by the waiting side, which may wake after the channel has been deleted; a
    // synchronous caller works from its own PendingPtr.
    FakeChannel* channel = nullptr;
    bool sync = false;
    // While set, the due time is ignored. The delay still counts from acceptance: with hold and a
    // delay of 50 ms, a release after 80 ms completes the request immediately, one after 20 ms
    // leaves 30 ms to wait.
    bool held = false;
    bool done = false; // failed by Disconnect or loss
    Clock::time_point due;
    // Breaks ties between equal due times, so requests accepted first complete first.
    std::uint64_t sequence = 0;
    // The prepared answer: a decoded response, or NULL with a status.
    OpcUa_EncodeableType* responseType = nullptr;
    // Owned here until it is handed to the caller or the callback, which sets it to null, or freed
    // by dropResponse. There is no destructor to free it, so each path out of pending has to do
    // one of the two.
    void* response = nullptr;
    OpcUa_StatusCode status = OpcUa_Good;
    OpcUa_Channel_PfnRequestComplete callback = nullptr;
    void* callbackData = nullptr;

    // The type is needed to delete the object, so it is cleared last.
    void dropResponse()
    {
        if (response != nullptr)
            OpcUa_EncodeableObject_Delete(responseType, &response);
        responseType = nullptr;
    }
};
// Shared between the pending list, a waiting synchronous caller and a queued completion; removing
// the entry from the list does not end its life while one of the others still uses it.
typedef std::shared_ptr<Pending> PendingPtr;

// The fake's transport under the real service marshalling: requests go to the
// test's script instead of a socket.
struct FakeChannel final : uastack::net::ServiceTransport
{
    OpcUa_StatusCode call(const OpcUa_EncodeableType* requestType, void* request,
                          const OpcUa_EncodeableType* responseType, void** response,
                          OpcUa_EncodeableType** actualType) override;
    OpcUa_StatusCode begin(const OpcUa_EncodeableType* requestType, void* request,
                           const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete callback,
                           void* callbackData) override;

    // Connect goes through Connecting to Connected or Disconnected. BeginAccept sets Armed, a
    // delivered reverse hello sets Accepting, and the answer to that hello leads to Connected or
    // Disconnected. Service calls are accepted in Connected alone.
    enum State { Created, Connecting, Connected, Disconnected, Armed, Accepting } state = Created;
    OpcUa_Channel_PfnConnectionStateChanged eventCallback = nullptr;
    OpcUa_Channel_PfnReverseHello reverseHello = nullptr;
    // Lifetime given by BeginAccept or SetEndpointSecurityParameters; it becomes the token's
    // revised lifetime when a reverse connection opens. Connect uses its own argument instead.
    OpcUa_UInt32 requestedLifetime = 0;
    void* eventCallbackData = nullptr;
    // Work for the dispatcher, run in order and without the mutex. Entries capture the raw channel
    // pointer, which stays valid because the channel is not freed before the queue is empty.
    std::deque<std::function<void()>> queue;
    std::list<PendingPtr> pending;
    std::thread dispatcher;
    // Lets Delete recognise that it was called from one of the channel's own callbacks, where
    // joining the thread would wait for itself.
    std::thread::id dispatcherId;
    bool stopping = false;
    bool deleteDeferred = false;
    // Raised by each Connect, Disconnect and Delete. A Connect that was waiting compares it with
    // the value it started with and so notices that it was overtaken, even if the state has moved
    // on since.
    std::uint64_t connectGeneration = 0;
    OpcUa_ChannelSecurityToken token{};
    // Points into this same object, so the record handed out by Connect shows later renewals and
    // is valid as long as the channel exists.
    OpcUa_Channel_SecurityToken tokenRecord{1, &token};
    OpcUa_Channel_SecurityToken otherRecord{0, nullptr};
    std::vector<std::string> namespaceUris;
};

// Scripts and recordings belong to the process, not to a channel: a pushed answer or connect
// result goes to whichever channel asks first.
struct State
{
    std::mutex mutex;
    // The one condition variable for dispatchers, waiting callers and waiting tests. Wake-ups
    // therefore go to all waiters, and each waiter checks its own condition again.
    std::condition_variable changed;
    std::set<FakeChannel*> channels;
    // Keyed by the address of the type descriptor, so a script matches only if the test and the
    // caller use the same descriptor object.
    std::map<const OpcUa_EncodeableType*, uafake::Responder> responders;
    std::map<const OpcUa_EncodeableType*, std::deque<Answer>> pushed;
    std::vector<uafake::RequestPtr> requests;
    uafake::ConnectScript connectScript;
    std::deque<OpcUa_StatusCode> connectResults;
    std::vector<uafake::ConnectCall> connectCalls;
    std::vector<OpcUa_StatusCode> verifyAnswers;
    // Like disconnectFailure, this strikes once: the next call returns it and puts it back to
    // Good.
    OpcUa_StatusCode setNamespaceUrisFailure = OpcUa_Good;
    OpcUa_StatusCode disconnectFailure = OpcUa_Good;
    std::uint64_t sequence = 0;
    std::uint32_t nextChannelId = 1;
};

State& state()
{
    static State* s = new State; // outlives every channel thread
    return *s;
}

// A fresh object decoded from the encoded form of `object`.
OpcUa_StatusCode copyThroughCodec(OpcUa_EncodeableType* type, const void* object, void** copy)
{
    *copy = nullptr;
    // Going through the encoded form gives a deep copy that shares no memory with the original,
    // and lets a value that cannot be encoded or decoded show up as a status.
    OpcUa_OutputStream* out = nullptr;
    OpcUa_StatusCode s = OpcUa_MemoryStream_CreateWriteable(0, 0, &out);
    if (OpcUa_IsBad(s))
        return s;
    s = OpcUa_EncodeableObject_Encode(type, object, nullptr, out);
    OpcUa_Byte* data = nullptr;
    OpcUa_UInt32 length = 0;
    // Detaching moves the buffer out of the stream, so the data outlives the deletion of the
    // output stream below.
    if (OpcUa_IsGood(s))
        s = OpcUa_MemoryStream_DetachBuffer(out, &data, &length);
    OpcUa_Stream_Delete(&out);
    if (OpcUa_IsBad(s))
        return s;
    OpcUa_InputStream* in = nullptr;
    // OpcUa_True hands the buffer to the new stream, which frees it when deleted. If the stream
    // could not be created the buffer is still ours, hence the explicit free in that branch alone.
    s = OpcUa_MemoryStream_CreateReadable(data, length, OpcUa_True, &in);
    if (OpcUa_IsBad(s)) {
        OpcUa_Memory_Free(data);
        return s;
    }
    s = OpcUa_EncodeableObject_Create(type, copy);
    if (OpcUa_IsGood(s)) {
        s = OpcUa_EncodeableObject_Decode(type, in, nullptr, *copy);
        if (OpcUa_IsBad(s))
            OpcUa_EncodeableObject_Delete(type, copy);
    }
    OpcUa_Stream_Delete(&in);
    return s;
}

// Returns null for a handle that is not in the set, which covers stale and null handles. The
// caller must hold the mutex, and the result is good only until the mutex is released.
FakeChannel* channelOf(OpcUa_Channel handle)
{
    // Compared as handles: a stale one must not be cast to the object it once was.
    for (FakeChannel* channel : state().channels)
        if (uastack::net::toHandle(channel) == handle)
            return channel;
    return nullptr;
}

// Fails every outstanding request: waiting callers wake, completions queue in order.
void failAllLocked(FakeChannel* channel, OpcUa_StatusCode status)
{
    // The caller holds the mutex. Prepared answers are discarded, so a request that was already
    // due but not yet picked up also ends with this status. Completions already moved to the queue
    // are left alone and still deliver their answers.
    for (const PendingPtr& p : channel->pending) {
        p->dropResponse();
        p->done = true;
        p->status = status;
        if (!p->sync) {
            // Copied out so that the queued completion does not depend on the Pending entry, which
            // is dropped from the list below.
            const OpcUa_Channel_PfnRequestComplete callback = p->callback;
            void* data = p->callbackData;
            channel->queue.push_back([channel, callback, data, status]() {
                callback(channel, nullptr, nullptr, data, status);
            });
        }
    }
    channel->pending.clear();
    state().changed.notify_all();
}

// Moves the asynchronous answers that are due into the queue, earliest first.
void promoteDueLocked(FakeChannel* channel, Clock::time_point now)
{
    std::vector<PendingPtr> due;
    for (auto it = channel->pending.begin(); it != channel->pending.end();) {
        const PendingPtr& p = *it;
        // Synchronous entries stay in the list, because the waiting caller takes its own answer
        // and removes the entry itself.
        if (!p->sync && !p->held && p->due <= now) {
            due.push_back(p);
            it = channel->pending.erase(it);
        } else {
            ++it;
        }
    }
    // Orders by due time, then by acceptance. Requests 1, 2 and 3 due at 30, 10 and 10 ms, all
    // found due in one pass, complete as 2, 3, 1.
    std::sort(due.begin(), due.end(), [](const PendingPtr& a, const PendingPtr& b) {
        return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    for (const PendingPtr& p : due) {
        channel->queue.push_back([channel, p]() {
            void* response = p->response;
            OpcUa_EncodeableType* type = p->responseType;
            // Ownership passes to the callback, so the entry must forget the object first. A None
            // answer arrives here with no response and reports its status instead.
            p->response = nullptr;
            p->responseType = nullptr;
            p->callback(channel, response, type, p->callbackData, response != nullptr ? OpcUa_Good : p->status);
        });
    }
}

// Loops between three steps: queue what has become due, run one queued entry unlocked, or sleep
// until the earliest due time or a wake-up. Because due answers are looked for before each entry,
// an answer falling due during a long callback joins the queue behind what is already there.
void dispatcherMain(FakeChannel* channel)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        promoteDueLocked(channel, Clock::now());
        if (!channel->queue.empty()) {
            std::function<void()> next = std::move(channel->queue.front());
            channel->queue.pop_front();
            // The callback may call back into the API, for example to start another request or
            // delete the channel, and those functions take the same mutex.
            lock.unlock();
            next();
            // Destroys the captured data while the mutex is still free, so that a destructor does
            // not run under it.
            next = nullptr;
            lock.lock();
            continue;
        }
        // Checked only with an empty queue, so failures queued by Delete still reach their
        // callbacks before the thread ends.
        if (channel->stopping)
            break;
        // The maximum stands for no deadline. It is answered with a plain wait rather than passed
        // to wait_until. Held entries set no deadline, since release wakes the thread anyway.
        Clock::time_point wake = Clock::time_point::max();
        for (const PendingPtr& p : channel->pending)
            if (!p->sync && !p->held)
                wake = std::min(wake, p->due);
        if (wake == Clock::time_point::max())
            s.changed.wait(lock);
        else
            s.changed.wait_until(lock, wake);
    }
    // Delete was called from a callback on this thread and could not join it. The thread now takes
    // over: it detaches itself, because destroying a joinable std::thread terminates the program,
    // and then frees the channel.
    if (channel->deleteDeferred) {
        s.channels.erase(channel);
        channel->dispatcher.detach();
        lock.unlock();
        uastack::channelDeleted();
        delete channel;
        s.changed.notify_all();
    }
}

// Runs one accepted request to its answer: Good with *response set, or the failure.
OpcUa_StatusCode callService(OpcUa_Channel handle, const OpcUa_EncodeableType* requestType, void* request,
                             const OpcUa_EncodeableType* responseType, bool sync,
                             OpcUa_Channel_PfnRequestComplete callback, void* callbackData, void** response,
                             OpcUa_EncodeableType** type)
{
    State& s = state();
    auto* mutableType = const_cast<OpcUa_EncodeableType*>(requestType);
    void* copy = nullptr;
    OpcUa_StatusCode status = copyThroughCodec(mutableType, request, &copy);
    if (OpcUa_IsBad(status))
        return status;
    // Takes ownership of the copy at once, so the early returns below free it. The caller's
    // request may be gone by the time a test looks at the recording.
    auto recorded = std::make_shared<uafake::Request>(handle, mutableType, copy, !sync);

    std::unique_lock<std::mutex> lock(s.mutex);
    FakeChannel* channel = channelOf(handle);
    if (channel == nullptr)
        return OpcUa_BadInvalidArgument;
    if (channel->state != FakeChannel::Connected)
        return OpcUa_BadConnectionClosed;
    // Recorded only after the channel was found connected: refused calls do not show up in
    // requests(), while calls whose answer is a transport failure do.
    s.requests.push_back(recorded);
    Answer answer;
    uafake::Responder responder;
    // Pushed answers come before the responder and are used up in order. With two answers pushed
    // and a responder set, the first two calls take the pushed ones and the third asks the
    // responder.
    auto queued = s.pushed.find(requestType);
    if (queued != s.pushed.end() && !queued->second.empty()) {
        answer = queued->second.front();
        queued->second.pop_front();
    } else {
        auto found = s.responders.find(requestType);
        if (found != s.responders.end())
            responder = found->second;
    }
    if (!answer.data) {
        // The responder runs unlocked and from a local copy, so it may use the fake's own
        // functions, and a change of the responder in the meantime does not affect this call.
        lock.unlock();
        answer = responder ? responder(*recorded) : Answer::fault(OpcUa_BadServiceUnsupported);
        lock.lock();
        // The channel may have been disconnected or deleted while the mutex was free, so the old
        // pointer must not be used before it is looked up again.
        channel = channelOf(handle);
        if (channel == nullptr || channel->state != FakeChannel::Connected)
            return sync ? OpcUa_BadDisconnect : OpcUa_BadConnectionClosed;
    }
    const Answer::Data& a = *answer.data;
    // Returns before anything is parked, so a delay or hold set on a transport answer has no
    // effect.
    if (a.kind == Answer::Data::Transport)
        return a.status;

    auto p = std::make_shared<Pending>();
    p->channel = channel;
    p->sync = sync;
    p->held = a.hold;
    p->due = Clock::now() + std::chrono::milliseconds(a.delayMs);
    p->sequence = ++s.sequence;
    p->callback = callback;
    p->callbackData = callbackData;
    p->status = a.status;
    if (a.kind == Answer::Data::Response) {
        // Each call gets its own copy: the receiver frees what it is given, while the scripted
        // Answer may be shared and returned again for later calls.
        status = copyThroughCodec(a.type, a.object, &p->response);
        if (OpcUa_IsBad(status))
            return status;
        p->responseType = a.type;
        // Relies on each response type starting with its ResponseHeader. A handle of 0 counts as
        // not set and is replaced by the request's own; a test that wants a mismatch sets another
        // value.
        auto* header = static_cast<OpcUa_ResponseHeader*>(p->response);
        if (header->RequestHandle == 0)
            header->RequestHandle = recorded->header().RequestHandle;
    }
    (void)responseType;
    channel->pending.push_back(p);
    // A plain synchronous call is no other thread's business: waking the dispatcher for
    // it would cost each call a thread switch.
    if (!sync || p->held)
        s.changed.notify_all();
    if (!sync)
        return OpcUa_Good;

    // Waits in the caller's thread, without the dispatcher. The loop looks again after each
    // wake-up, since the condition variable is shared and a release may come before the due time.
    while (!p->done && (p->held || Clock::now() < p->due)) {
        if (p->held)
            s.changed.wait(lock);
        else
            s.changed.wait_until(lock, p->due);
    }
    // The entry has already left the list, and the channel itself may be gone, so this path must
    // not touch the channel.
    if (p->done)
        return p->status;
    channel->pending.remove(p);
    if (p->response == nullptr)
        return p->status;
    *response = p->response;
    *type = p->responseType;
    // The caller owns the object from here on.
    p->response = nullptr;
    return OpcUa_Good;
}

// Turns exceptions into status codes at the edge of the C interface, where they must not pass.
// Being noexcept, it would end the program if one did get through.
template <typename Body>
OpcUa_StatusCode guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OpcUa_BadOutOfMemory;
    } catch (...) {
        return OpcUa_BadInternalError;
    }
}

} // namespace

OpcUa_StatusCode FakeChannel::call(const OpcUa_EncodeableType* requestType, void* request,
                                   const OpcUa_EncodeableType* responseType, void** response,
                                   OpcUa_EncodeableType** actualType)
{
    // Passes the handle rather than the object, so callService finds the channel through the set
    // under the mutex, as the lookup after a responder does too.
    return guarded([&] {
        return callService(uastack::net::toHandle(this), requestType, request, responseType, true, nullptr, nullptr,
                           response, actualType);
    });
}

OpcUa_StatusCode FakeChannel::begin(const OpcUa_EncodeableType* requestType, void* request,
                                    const OpcUa_EncodeableType* responseType,
                                    OpcUa_Channel_PfnRequestComplete callback, void* callbackData)
{
    return guarded([&] {
        return callService(uastack::net::toHandle(this), requestType, request, responseType, false, callback,
                           callbackData, nullptr, nullptr);
    });
}


namespace uafake {

// Takes ownership of the decoded object, which the destructor deletes; type must therefore be the
// descriptor the object was created with.
Request::Request(OpcUa_Channel channel_, OpcUa_EncodeableType* type_, void* object_, bool begin_)
    : channel(channel_), type(type_), object(object_), begin(begin_)
{
}

Request::~Request()
{
    OpcUa_EncodeableObject_Delete(type, &object);
}

// Takes ownership of the object. It is copied for each call that uses this answer, so the original
// lives until the last copy of the Answer is gone.
Answer Answer::response(OpcUa_EncodeableType* type, void* object)
{
    Answer a;
    a.data = std::make_shared<Data>();
    a.data->type = type;
    a.data->object = object;
    return a;
}

// The fault travels as an ordinary response: the call itself returns Good, and the caller sees the
// failure from the ServiceFault type and the header's ServiceResult.
Answer Answer::fault(OpcUa_StatusCode serviceResult)
{
    auto* fault = create<OpcUa_ServiceFault>(&OpcUa_ServiceFault_EncodeableType);
    fault->ResponseHeader.ServiceResult = serviceResult;
    return response(&OpcUa_ServiceFault_EncodeableType, fault);
}

Answer Answer::transport(OpcUa_StatusCode status)
{
    Answer a;
    a.data = std::make_shared<Data>();
    a.data->kind = Data::Transport;
    a.data->status = status;
    return a;
}

// Starts from a transport answer for its status and then changes the kind, so that the request is
// parked and delay and hold apply to it.
Answer Answer::none(OpcUa_StatusCode status)
{
    Answer a = transport(status);
    a.data->kind = Data::None;
    return a;
}

// Changes the data shared by copies of this answer, so a copy made earlier is delayed too. An
// Answer without data must not be used here.
Answer& Answer::delay(unsigned milliseconds)
{
    data->delayMs = milliseconds;
    return *this;
}

Answer& Answer::hold()
{
    data->hold = true;
    return *this;
}

// Forgets scripts and recordings but leaves channels, parked requests and the running counters as
// they are, so channel ids go on rising from test to test. Requests a test still holds stay valid
// through their shared pointers.
void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.responders.clear();
    s.pushed.clear();
    s.requests.clear();
    s.connectScript = ConnectScript();
    s.connectResults.clear();
    s.connectCalls.clear();
    s.verifyAnswers.clear();
    s.setNamespaceUrisFailure = OpcUa_Good;
    s.disconnectFailure = OpcUa_Good;
}

// Replaces the earlier responder for the type. An empty one brings back the default answer, a
// BadServiceUnsupported fault.
void respond(const OpcUa_EncodeableType* requestType, Responder responder)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.responders[requestType] = std::move(responder);
}

void push(const OpcUa_EncodeableType* requestType, Answer answer)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pushed[requestType].push_back(std::move(answer));
}

// A null type selects the recordings of all types. Order is that of acceptance, across channels.
std::vector<RequestPtr> requests(const OpcUa_EncodeableType* requestType)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<RequestPtr> found;
    for (const RequestPtr& r : s.requests)
        if (requestType == nullptr || r->type == requestType)
            found.push_back(r);
    return found;
}

namespace {

// Counts synchronous and asynchronous requests alike, over all channels. The caller holds the
// mutex.
std::size_t heldCountLocked()
{
    std::size_t count = 0;
    for (FakeChannel* channel : state().channels)
        for (const PendingPtr& p : channel->pending)
            count += p->held ? 1 : 0;
    return count;
}

} // namespace

std::size_t heldCount()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return heldCountLocked();
}

// Returns as soon as the count is reached, or false after the timeout. It relies on callService
// waking the waiters when it parks a held request; a count of 0 is met at once.
bool waitForHeld(std::size_t count, unsigned timeoutMs)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [count]() { return heldCountLocked() >= count; });
}

// Frees what is held now; requests parked later with hold wait for another release. An entry whose
// delay has not run out still waits for the rest of it.
void release()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (FakeChannel* channel : s.channels)
        for (const PendingPtr& p : channel->pending)
            p->held = false;
    s.changed.notify_all();
}

// The script stays in force for later connects until replaced or reset, unlike pushConnectResult,
// whose values are used once each and go before the script's result.
void scriptConnect(const ConnectScript& script)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connectScript = script;
}

void pushConnectResult(OpcUa_StatusCode result)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connectResults.push_back(result);
}

std::vector<ConnectCall> connectCalls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().connectCalls;
}

std::vector<OpcUa_StatusCode> verifyAnswers()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().verifyAnswers;
}

void loseConnection(OpcUa_Channel handle, OpcUa_StatusCode cause)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FakeChannel* channel = channelOf(handle);
    if (channel == nullptr || channel->state != FakeChannel::Connected)
        return;
    // Completions are queued before the Disconnected event, so a client hears of its failed
    // requests first. The state changes under the same lock, so no new request gets in between.
    failAllLocked(channel, cause);
    channel->state = FakeChannel::Disconnected;
    const OpcUa_Channel_PfnConnectionStateChanged callback = channel->eventCallback;
    void* data = channel->eventCallbackData;
    if (callback != nullptr)
        channel->queue.push_back([channel, callback, data, cause]() {
            callback(channel, data, OpcUa_Channel_Event_Disconnected, cause, &kNoArgument);
        });
    s.changed.notify_all();
}

void renew(OpcUa_Channel handle, OpcUa_UInt32 revisedLifetime)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FakeChannel* channel = channelOf(handle);
    if (channel == nullptr || channel->state != FakeChannel::Connected || channel->eventCallback == nullptr)
        return;
    // Changes the channel's own token in place, so the record that Connect handed out with token
    // type 1 shows the new id as well. A lifetime of 0 keeps the current one.
    ++channel->token.TokenId;
    channel->token.CreatedAt = OpcUa_DateTime_UtcNow();
    if (revisedLifetime != 0)
        channel->token.RevisedLifetime = revisedLifetime;
    // Each event carries the token as it was at its own renewal: two renewals from id 1 report 2
    // and then 3, even if the dispatcher runs both events later.
    const OpcUa_ChannelSecurityToken token = channel->token;
    const OpcUa_Channel_PfnConnectionStateChanged callback = channel->eventCallback;
    void* data = channel->eventCallbackData;
    channel->queue.push_back([channel, callback, data, token]() {
        OpcUa_ChannelSecurityToken copy = token;
        // The record and argument live on the stack, so the callback must copy what it wants to
        // keep.
        const OpcUa_Channel_SecurityToken record{1, &copy};
        const OpcUa_Channel_EventArgument argument{&record, nullptr};
        callback(channel, data, OpcUa_Channel_Event_Renewed, OpcUa_Good, &argument);
    });
    s.changed.notify_all();
}

namespace {

// Starts a new secure channel: a fresh channel id, with token ids counting from 1 again. The
// caller holds the mutex.
void openTokenLocked(FakeChannel* channel, OpcUa_UInt32 lifetime)
{
    channel->token = OpcUa_ChannelSecurityToken{};
    channel->token.ChannelId = state().nextChannelId++;
    channel->token.TokenId = 1;
    channel->token.CreatedAt = OpcUa_DateTime_UtcNow();
    channel->token.RevisedLifetime = lifetime;
}

} // namespace

void deliverReverseHello(OpcUa_Channel handle, const char* serverUri, const char* endpointUrl)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FakeChannel* channel = channelOf(handle);
    if (channel == nullptr || channel->state != FakeChannel::Armed)
        return;
    // Leaving Armed here means a second hello for the same accept is ignored, and expireAccept no
    // longer applies.
    channel->state = FakeChannel::Accepting;
    // Copied because the event runs later, when the caller's text may be gone.
    const std::string server = serverUri, endpoint = endpointUrl;
    channel->queue.push_back([channel, server, endpoint]() {
        OpcUa_String serverText, endpointText;
        OpcUa_String_Initialize(&serverText);
        OpcUa_String_Initialize(&endpointText);
        OpcUa_String_AttachCopy(&serverText, server.c_str());
        OpcUa_String_AttachCopy(&endpointText, endpoint.c_str());
        OpcUa_Channel_PfnReverseHello hello;
        OpcUa_Channel_PfnConnectionStateChanged callback;
        void* data;
        {
            std::lock_guard<std::mutex> inner(state().mutex);
            hello = channel->reverseHello;
            data = channel->eventCallbackData;
        }
        // Runs unlocked with the state at Accepting, so the client may change its callback or
        // security parameters from inside it. BadContinue means it takes the connection, and
        // without a hello callback the connection is taken too.
        const OpcUa_StatusCode answer =
            hello != nullptr ? hello(channel, data, &serverText, &endpointText) : OpcUa_BadContinue;
        OpcUa_String_Clear(&serverText);
        OpcUa_String_Clear(&endpointText);
        OpcUa_ChannelSecurityToken token{};
        bool taken = false;
        OpcUa_StatusCode opened = OpcUa_Good;
        {
            State& st = state();
            std::lock_guard<std::mutex> inner(st.mutex);
            if (channel->state != FakeChannel::Accepting)
                return; // disconnected meanwhile: no event
            taken = answer == OpcUa_BadContinue;
            // A scripted result is used up only when the client takes the server; a refusal leaves
            // it for the next connection.
            if (taken && !st.connectResults.empty()) {
                opened = st.connectResults.front();
                st.connectResults.pop_front();
            }
            channel->state = taken && OpcUa_IsGood(opened) ? FakeChannel::Connected : FakeChannel::Disconnected;
            if (taken && OpcUa_IsGood(opened))
                openTokenLocked(channel, channel->requestedLifetime);
            token = channel->token;
            // Read again after the hello, which may have put another callback and data in place.
            callback = channel->eventCallback;
            data = channel->eventCallbackData;
        }
        if (callback == nullptr)
            return;
        if (taken && !OpcUa_IsGood(opened)) {
            // An opening that fails is reported as a Connected event with a bad status, although
            // the channel is now Disconnected. A refused hello is reported as Disconnected with
            // the client's own answer.
            callback(channel, data, OpcUa_Channel_Event_Connected, opened, &kNoArgument);
        } else if (taken) {
            const OpcUa_Channel_SecurityToken record{1, &token};
            const OpcUa_Channel_EventArgument argument{&record, nullptr};
            callback(channel, data, OpcUa_Channel_Event_Connected, OpcUa_Good, &argument);
        } else {
            callback(channel, data, OpcUa_Channel_Event_Disconnected, answer, &kNoArgument);
        }
    });
    s.changed.notify_all();
}

// Plays a server that did not call in time. It works on Armed channels only, so an accept whose
// hello is already under way is not disturbed.
void expireAccept(OpcUa_Channel handle)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FakeChannel* channel = channelOf(handle);
    if (channel == nullptr || channel->state != FakeChannel::Armed)
        return;
    channel->state = FakeChannel::Disconnected;
    const OpcUa_Channel_PfnConnectionStateChanged callback = channel->eventCallback;
    void* data = channel->eventCallbackData;
    if (callback != nullptr)
        channel->queue.push_back([channel, callback, data]() {
            callback(channel, data, OpcUa_Channel_Event_Disconnected, OpcUa_BadTimeout, &kNoArgument);
        });
    s.changed.notify_all();
}

// On a timeout it returns the channels that are armed so far, possibly fewer than asked for. The
// order is that of the set, by address, not the order of arming.
std::vector<OpcUa_Channel> waitForArmed(std::size_t count, unsigned timeoutMs)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    std::vector<OpcUa_Channel> armed;
    s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        armed.clear();
        for (FakeChannel* channel : s.channels)
            if (channel->state == FakeChannel::Armed)
                armed.push_back(channel);
        return armed.size() >= count;
    });
    return armed;
}

std::size_t liveChannels()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().channels.size();
}

std::vector<std::string> namespaceUris(OpcUa_Channel handle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    FakeChannel* channel = channelOf(handle);
    return channel != nullptr ? channel->namespaceUris : std::vector<std::string>();
}

void failNextSetNamespaceUris(OpcUa_StatusCode status)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().setNamespaceUrisFailure = status;
}

void failNextDisconnect(OpcUa_StatusCode status)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().disconnectFailure = status;
}

} // namespace uafake

extern "C" {

OpcUa_Void OpcUa_Key_Initialize(OpcUa_Key* key)
{
    if (!key)
        return;
    key->Type = 0;
    OpcUa_ByteString_Initialize(&key->Key);
}

OpcUa_Void OpcUa_Key_Clear(OpcUa_Key* key)
{
    if (!key)
        return;
    // Overwrites the key before its memory is freed; OPENSSL_cleanse is used because a plain
    // memset just before a free may be optimised away.
    if (key->Key.Data && key->Key.Length > 0)
        OPENSSL_cleanse(key->Key.Data, static_cast<size_t>(key->Key.Length));
    OpcUa_ByteString_Clear(&key->Key);
    key->Type = 0;
}

OpcUa_StatusCode OpcUa_Channel_Create(OpcUa_Channel* phChannel, OpcUa_Channel_SerializerType eSerializerType)
{
    return guarded([&]() -> OpcUa_StatusCode {
        if (!phChannel)
            return OpcUa_BadInvalidArgument;
        *phChannel = nullptr;
        if (eSerializerType != OpcUa_Channel_SerializerType_Binary)
            return OpcUa_BadNotSupported;
        if (!uastack::proxyStubInitialized())
            return OpcUa_BadInvalidState;
        auto* channel = new FakeChannel;
        State& s = state();
        {
            // The thread is started under the lock and needs the same mutex first, so dispatcherId
            // is set before a callback can run.
            std::lock_guard<std::mutex> lock(s.mutex);
            s.channels.insert(channel);
            channel->dispatcher = std::thread(dispatcherMain, channel);
            channel->dispatcherId = channel->dispatcher.get_id();
        }
        uastack::channelCreated();
        *phChannel = uastack::net::toHandle(channel);
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_Connect(OpcUa_Channel hChannel, const OpcUa_CharA* sUrl,
                                       const OpcUa_CharA* sTransportProfileUri,
                                       OpcUa_Channel_PfnConnectionStateChanged pfCallback, OpcUa_Void* pCallbackData,
                                       const OpcUa_ByteString* pClientCertificate, const OpcUa_Key* pClientPrivateKey,
                                       const OpcUa_ByteString* pServerCertificate,
                                       OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                       const OpcUa_String* pSecurityPolicyUri, OpcUa_UInt32 nRequestedLifetime,
                                       OpcUa_MessageSecurityMode eMode, const OpcUa_String*,
                                       OpcUa_Channel_SecurityToken** ppSecurityToken, OpcUa_UInt32)
{
    return guarded([&]() -> OpcUa_StatusCode {
        if (ppSecurityToken)
            *ppSecurityToken = nullptr;
        if (!sUrl)
            return OpcUa_BadInvalidArgument;
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(hChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        if (channel->state == FakeChannel::Connecting || channel->state == FakeChannel::Connected)
            return OpcUa_BadInvalidState;
        uafake::ConnectCall call;
        call.url = sUrl;
        call.transportProfile = sTransportProfileUri != nullptr ? sTransportProfileUri : "";
        call.pkiConfig = pPkiConfig;
        if (pSecurityPolicyUri != nullptr && OpcUa_String_GetRawString(pSecurityPolicyUri) != nullptr)
            call.securityPolicy = OpcUa_String_GetRawString(pSecurityPolicyUri);
        call.requestedLifetime = nRequestedLifetime;
        call.mode = eMode;
        auto bytes = [](const OpcUa_ByteString* b) {
            return b != nullptr && b->Length > 0 ? std::vector<unsigned char>(b->Data, b->Data + b->Length)
                                                 : std::vector<unsigned char>();
        };
        call.clientCertificate = bytes(pClientCertificate);
        call.serverCertificate = bytes(pServerCertificate);
        call.withClientKey = pClientPrivateKey != nullptr && pClientPrivateKey->Key.Length > 0;
        // Recorded before the outcome is known, so failed and interrupted attempts are listed too.
        s.connectCalls.push_back(std::move(call));
        // A pushed result is taken here, before the delay and the certificate check, and is used
        // up even if one of them ends the attempt.
        OpcUa_StatusCode scriptedResult = s.connectScript.result;
        if (!s.connectResults.empty()) {
            scriptedResult = s.connectResults.front();
            s.connectResults.pop_front();
        }
        channel->state = FakeChannel::Connecting;
        channel->eventCallback = pfCallback;
        channel->eventCallbackData = pCallbackData;
        const std::uint64_t generation = ++channel->connectGeneration;
        // A copy, because the mutex is released during the waits below and a test may then install
        // another script.
        const uafake::ConnectScript script = s.connectScript;
        // The lookup comes first: if the channel has been deleted, the comparison ends there and
        // the freed object is not read.
        auto interrupted = [&]() { return channelOf(hChannel) != channel || channel->connectGeneration != generation; };
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(script.delayMs);
        while (!interrupted() && Clock::now() < until)
            s.changed.wait_until(lock, until);
        if (interrupted())
            return OpcUa_BadDisconnect;
        if (script.verifyCertificate) {
            OpcUa_StatusCode answer = script.verifyStatus;
            if (pfCallback != nullptr) {
                // Shared with the queued entry, since Connect may return on an interruption while
                // the callback is still waiting or running.
                auto result = std::make_shared<std::pair<bool, OpcUa_StatusCode>>(false, OpcUa_Good);
                const auto certificate = std::make_shared<std::vector<unsigned char>>(script.certificate);
                const OpcUa_StatusCode verifyStatus = script.verifyStatus;
                channel->queue.push_back([channel, pfCallback, pCallbackData, result, certificate, verifyStatus]() {
                    OpcUa_ByteString der;
                    der.Length = static_cast<OpcUa_Int32>(certificate->size());
                    der.Data = certificate->empty() ? nullptr : certificate->data();
                    const OpcUa_Channel_EventArgument argument{nullptr, &der};
                    const OpcUa_StatusCode a = pfCallback(channel, pCallbackData, OpcUa_Channel_Event_VerifyCertificate,
                                                          verifyStatus, &argument);
                    std::lock_guard<std::mutex> inner(state().mutex);
                    *result = std::make_pair(true, a);
                    state().changed.notify_all();
                });
                s.changed.notify_all();
                // The callback runs on the dispatcher thread, so this wait needs that thread free:
                // a connect with certificate verification has to be made from another thread.
                while (!result->first && !interrupted())
                    s.changed.wait(lock);
                if (interrupted())
                    return OpcUa_BadDisconnect;
                answer = result->second;
            }
            s.verifyAnswers.push_back(answer);
            // BadContinue accepts the certificate despite a bad verifyStatus; other answers let
            // the connect fail with verifyStatus, not with the answer. With a good verifyStatus
            // the answer is recorded but does not matter. Without a callback, verifyStatus itself
            // serves as the answer.
            if (answer != OpcUa_BadContinue && OpcUa_IsBad(script.verifyStatus)) {
                channel->state = FakeChannel::Disconnected;
                return script.verifyStatus;
            }
        }
        if (OpcUa_IsBad(scriptedResult)) {
            channel->state = FakeChannel::Disconnected;
            return scriptedResult;
        }
        channel->state = FakeChannel::Connected;
        channel->token = OpcUa_ChannelSecurityToken{};
        channel->token.ChannelId = s.nextChannelId++;
        channel->token.TokenId = 1;
        channel->token.CreatedAt = OpcUa_DateTime_UtcNow();
        // A scripted lifetime of 0 grants what was asked for: a request for 60000 gives 60000,
        // while a script with 30000 gives 30000.
        channel->token.RevisedLifetime = script.revisedLifetime != 0 ? script.revisedLifetime : nRequestedLifetime;
        channel->otherRecord = OpcUa_Channel_SecurityToken{script.tokenType, &channel->token};
        // Token type 1 gives the normal record, 0 gives no record at all, and other values give a
        // record of that type around the same token, for testing how a client handles it.
        if (ppSecurityToken)
            *ppSecurityToken = script.tokenType == 1 ? &channel->tokenRecord
                                                     : (script.tokenType == 0 ? nullptr : &channel->otherRecord);
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_Disconnect(OpcUa_Channel hChannel)
{
    return guarded([&]() -> OpcUa_StatusCode {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(hChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        // Connecting, Armed and Accepting may be disconnected as well: a waiting Connect then
        // returns BadDisconnect, and a hello under way ends without an event.
        if (channel->state == FakeChannel::Created || channel->state == FakeChannel::Disconnected)
            return OpcUa_BadInvalidState;
        // The scripted failure leaves the channel and its requests untouched, so a second
        // Disconnect can succeed.
        if (s.disconnectFailure != OpcUa_Good) {
            const OpcUa_StatusCode failure = s.disconnectFailure;
            s.disconnectFailure = OpcUa_Good;
            return failure;
        }
        // Has to precede the wake-up inside failAllLocked in the same locked section, so that a
        // waiting Connect sees the change. No Disconnected event is queued for a disconnect the
        // client asked for.
        ++channel->connectGeneration;
        failAllLocked(channel, OpcUa_BadDisconnect);
        channel->state = FakeChannel::Disconnected;
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_Delete(OpcUa_Channel* phChannel)
{
    return guarded([&]() -> OpcUa_StatusCode {
        if (!phChannel || !*phChannel)
            return OpcUa_BadInvalidArgument;
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(*phChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        *phChannel = nullptr;
        // Needs no Disconnect first: it interrupts a waiting Connect and fails open requests with
        // BadDisconnect, in whatever state the channel is.
        ++channel->connectGeneration;
        failAllLocked(channel, OpcUa_BadDisconnect);
        channel->state = FakeChannel::Disconnected;
        channel->stopping = true;
        s.changed.notify_all();
        if (std::this_thread::get_id() == channel->dispatcherId) {
            channel->deleteDeferred = true; // the dispatcher frees it after the queue
            return OpcUa_Good;
        }
        // The dispatcher needs the mutex to drain its queue, so joining with it held would block
        // both threads.
        lock.unlock();
        channel->dispatcher.join();
        lock.lock();
        // Erased only after the join, so callbacks that run while the queue drains can still find
        // the channel by its handle.
        s.channels.erase(channel);
        lock.unlock();
        uastack::channelDeleted();
        delete channel;
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_SetNamespaceUris(OpcUa_Channel hChannel, OpcUa_CharA** psNamespaceUris, OpcUa_Boolean)
{
    return guarded([&]() -> OpcUa_StatusCode {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(hChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        if (s.setNamespaceUrisFailure != OpcUa_Good) {
            const OpcUa_StatusCode failure = s.setNamespaceUrisFailure;
            s.setNamespaceUrisFailure = OpcUa_Good;
            return failure;
        }
        channel->namespaceUris.clear();
        // The array ends with a null entry, and a null array leaves the list empty. The strings
        // are copied, so the caller keeps its own.
        for (OpcUa_CharA** uri = psNamespaceUris; uri != nullptr && *uri != nullptr; ++uri)
            channel->namespaceUris.push_back(*uri);
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_BeginAccept(OpcUa_Channel hChannel, const OpcUa_CharA* sClientUrl,
                                           const OpcUa_CharA* sTransportProfileUri, const OpcUa_ByteString*,
                                           const OpcUa_Key*, const OpcUa_ByteString*,
                                           OpcUa_CertificateStoreConfiguration*, const OpcUa_String*,
                                           OpcUa_MessageSecurityMode, OpcUa_UInt32 nRequestedLifetime,
                                           const OpcUa_String*, OpcUa_UInt32,
                                           OpcUa_Channel_PfnReverseHello pfReverseHello,
                                           OpcUa_Channel_PfnConnectionStateChanged pfCallback,
                                           OpcUa_Void* pCallbackData)
{
    return guarded([&]() -> OpcUa_StatusCode {
        if (!sClientUrl)
            return OpcUa_BadInvalidArgument;
        // A null profile is accepted as the default. The URL is merely checked for null; nothing
        // listens on it, and the test plays the server through deliverReverseHello.
        if (sTransportProfileUri && std::strcmp(sTransportProfileUri, OpcUa_TransportProfile_UaTcp) != 0)
            return OpcUa_BadNotSupported;
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(hChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        if (channel->state != FakeChannel::Created && channel->state != FakeChannel::Disconnected)
            return OpcUa_BadInvalidState;
        channel->state = FakeChannel::Armed;
        channel->reverseHello = pfReverseHello;
        channel->eventCallback = pfCallback;
        channel->eventCallbackData = pCallbackData;
        channel->requestedLifetime = nRequestedLifetime;
        // Wakes a test in waitForArmed.
        s.changed.notify_all();
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_ChangeCallbackInformation(OpcUa_Channel hChannel,
                                                         OpcUa_Channel_PfnConnectionStateChanged pfCallback,
                                                         OpcUa_Void* pCallbackData)
{
    return guarded([&]() -> OpcUa_StatusCode {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(hChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        // Refused while connected, but allowed in Accepting, which is how a hello callback can
        // redirect the events that follow it.
        if (channel->state == FakeChannel::Connected)
            return OpcUa_BadInvalidState;
        channel->eventCallback = pfCallback;
        channel->eventCallbackData = pCallbackData;
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_SetEndpointSecurityParameters(OpcUa_Channel hChannel, const OpcUa_ByteString*,
                                                             const OpcUa_Key*, const OpcUa_ByteString*,
                                                             OpcUa_CertificateStoreConfiguration*,
                                                             const OpcUa_String*, OpcUa_UInt32 nRequestedLifetime,
                                                             OpcUa_MessageSecurityMode)
{
    return guarded([&]() -> OpcUa_StatusCode {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        FakeChannel* channel = channelOf(hChannel);
        if (channel == nullptr)
            return OpcUa_BadInvalidArgument;
        if (channel->state == FakeChannel::Connected)
            return OpcUa_BadInvalidState;
        // Of the parameters, the lifetime alone is kept. Set from inside a hello callback, it
        // replaces the one given to BeginAccept in the token about to be opened.
        channel->requestedLifetime = nRequestedLifetime;
        return OpcUa_Good;
    });
}

} // extern "C"
