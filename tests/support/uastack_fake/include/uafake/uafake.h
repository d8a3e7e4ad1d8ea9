// Control of the scripted stand-in for the stack's channels and client services
// (library uastack_fake). A test links it in place of uastack_net: channels,
// OpcUa_Channel_* and every OpcUa_ClientApi_* come from here, types, codec and
// security from the real layer.
//
// Every request is recorded as a copy decoded from its encoded form, and every
// scripted response reaches the caller as a fresh decoded copy, so ownership
// mistakes on either side show under ASan. Completions and events run on one
// dispatcher thread per channel, in the order their answers became due; a Good
// Begin gives exactly one completion; Disconnect fails what is outstanding;
// nothing of a channel runs after its Delete returned.
#pragma once

#include <uastack/opcua_channel.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uafake {

// One request as the server would have seen it.
struct Request
{
    Request(OpcUa_Channel channel, OpcUa_EncodeableType* type, void* object, bool begin);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    template <typename T>
    const T& as() const
    {
        return *static_cast<const T*>(object);
    }
    // Every request starts with its header.
    const OpcUa_RequestHeader& header() const { return *static_cast<const OpcUa_RequestHeader*>(object); }

    OpcUa_Channel channel;
    OpcUa_EncodeableType* type;
    void* object; // owned
    bool begin;   // sent with Begin<X>
};
typedef std::shared_ptr<const Request> RequestPtr;

// What the fake does with one request.
class Answer
{
public:
    // A response built with the real types (a ServiceFault too); the answer owns it.
    // A RequestHandle of 0 is replaced by the request's.
    static Answer response(OpcUa_EncodeableType* type, void* object);
    // A ServiceFault with this ServiceResult.
    static Answer fault(OpcUa_StatusCode serviceResult);
    // The call fails at once with this status: a Begin call gets no completion.
    static Answer transport(OpcUa_StatusCode status);
    // Accepted, then no response: the completion (or the waiting caller) gets the status.
    static Answer none(OpcUa_StatusCode status);

    // Answers after this many milliseconds (real time; keep it short).
    Answer& delay(unsigned milliseconds);
    // Answers only after release().
    Answer& hold();

    struct Data;
    std::shared_ptr<Data> data;
};

// Makes an initialised object of a generated type, for Answer::response.
template <typename T>
T* create(OpcUa_EncodeableType* type)
{
    void* object = nullptr;
    OpcUa_EncodeableObject_Create(type, &object);
    return static_cast<T*>(object);
}

typedef std::function<Answer(const Request&)> Responder;

// Forgets the script, the records and held answers' release state. Call it with no
// channel alive (between tests).
void reset();

// Answers requests of this type; replaces an earlier responder of the type.
void respond(const OpcUa_EncodeableType* requestType, Responder responder);
// One answer for the next request of this type, ahead of the responder; several
// queue up in order.
void push(const OpcUa_EncodeableType* requestType, Answer answer);
// Requests without script get a ServiceFault BadServiceUnsupported.

// Recorded requests in arrival order; requestType NULL: all of them.
std::vector<RequestPtr> requests(const OpcUa_EncodeableType* requestType = nullptr);

// Held answers not yet released.
std::size_t heldCount();
// Waits (up to timeoutMs of real time) until at least `count` answers are held.
bool waitForHeld(std::size_t count, unsigned timeoutMs = 5000);
// Lets every held answer go.
void release();

// What the next Connect does (each Connect uses the newest script).
struct ConnectScript
{
    OpcUa_StatusCode result = OpcUa_Good;
    OpcUa_UInt32 revisedLifetime = 0; // 0: the requested one
    unsigned delayMs = 0;
    // Raise VerifyCertificate first, with this verification status and DER certificate;
    // an answer other than BadContinue makes Connect fail with the status.
    bool verifyCertificate = false;
    OpcUa_StatusCode verifyStatus = OpcUa_Good;
    std::vector<unsigned char> certificate;
    // The kind of the token record handed back; 0: no token at all.
    OpcUa_UInt32 tokenType = 1;
};
void scriptConnect(const ConnectScript& script);
// Results for the next Connects, one each in order, ahead of the script's result.
void pushConnectResult(OpcUa_StatusCode result);

// One Connect as the layer received it.
struct ConnectCall
{
    std::string url;
    std::string transportProfile;
    const OpcUa_CertificateStoreConfiguration* pkiConfig = nullptr;
    std::string securityPolicy;
    OpcUa_UInt32 requestedLifetime = 0;
    OpcUa_MessageSecurityMode mode = OpcUa_MessageSecurityMode_Invalid;
    std::vector<unsigned char> clientCertificate;
    std::vector<unsigned char> serverCertificate;
    bool withClientKey = false;
};
std::vector<ConnectCall> connectCalls();
// The answers to VerifyCertificate events, in order.
std::vector<OpcUa_StatusCode> verifyAnswers();

// The connection is lost: outstanding requests fail with `cause`, then event 2.
void loseConnection(OpcUa_Channel channel, OpcUa_StatusCode cause);
// The channel was renewed: event 3 with a token; a non-zero lifetime replaces the revised one.
void renew(OpcUa_Channel channel, OpcUa_UInt32 revisedLifetime = 0);

// Reverse connect on an armed channel (OpcUa_Channel_BeginAccept): a server's
// ReverseHello goes to the channel's ReverseHello callback on its dispatcher;
// BadContinue takes it (event 1 with a token), any other answer gives event 2 with
// that answer. expireAccept ends the wait: event 2 with BadTimeout. A result pushed
// with pushConnectResult makes the taken connection fail to open (event 1 with it).
void deliverReverseHello(OpcUa_Channel channel, const char* serverUri, const char* endpointUrl);
void expireAccept(OpcUa_Channel channel);
// Waits (real time, bounded) until at least `count` channels are armed and no
// ReverseHello has reached them; returns those armed then (possibly fewer).
std::vector<OpcUa_Channel> waitForArmed(std::size_t count, unsigned timeoutMs = 5000);

// Channels created and not yet deleted.
std::size_t liveChannels();

// The namespace URIs the channel was last given (an empty list before any).
std::vector<std::string> namespaceUris(OpcUa_Channel channel);
// The next SetNamespaceUris fails with this status and keeps the list.
void failNextSetNamespaceUris(OpcUa_StatusCode status);
// The next Disconnect fails with this status and leaves the channel as it is.
void failNextDisconnect(OpcUa_StatusCode status);

} // namespace uafake
