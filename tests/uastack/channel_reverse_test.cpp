// Reverse connect against the node-opcua test server through the Node forwarder:
// the server side connects to our listening socket and sends its ReverseHello.

#include "net_support.h"
#include "security_support.h"

#include <qvtest/peer.h>
#include <qvtest/reverseforwarder.h>

#include <memory>

namespace {

using nettest::ChannelFixture;
using nettest::EventLog;
using Ms = std::chrono::milliseconds;

// The events of one channel, and what its ReverseHello callback saw and answers (both
// callbacks get the same data); with a policy set it opens under that policy
// (SetEndpointSecurityParameters from inside the callback).
struct Hello : EventLog
{
    std::string wanted;              // the EndpointUrl taken
    // Null leaves the channel under the None policy that arm() passed. When it is set, the three
    // vectors below must be filled before arm(), because the callback can run as soon as a server
    // connects.
    const char* policy = nullptr;    // switch to this policy (SignAndEncrypt)
    std::vector<unsigned char> cert, key, server;
    // Guards the fields below while the callback runs. It hides the mutex of the same name in
    // EventLog, so code that needs the lock for the event data has to write EventLog::mutex, as
    // the token check does.
    std::mutex mutex;
    // Counts refused hellos too, since it goes up before the URL is compared.
    int calls = 0;
    std::string serverUri, endpointUrl;

    // The return value decides the connection: BadContinue lets the channel go on to open, while
    // the refusal status BadInvalidState comes back as the status of the Disconnected event.
    static OpcUa_StatusCode callback(OpcUa_Channel channel, OpcUa_Void* data, const OpcUa_String* serverUri,
                                     const OpcUa_String* endpointUrl)
    {
        // arm() passes the pointer as an EventLog*, so it has to be turned back into exactly that
        // type before the downcast. Casting the void pointer straight to Hello* would rely on the
        // base lying at offset zero.
        auto* h = static_cast<Hello*>(static_cast<EventLog*>(data));
        std::lock_guard<std::mutex> lock(h->mutex);
        ++h->calls;
        // The literal replaces a null content pointer, which assign must not be given. The length
        // comes from uLength, so the text need not end in a zero byte.
        h->serverUri.assign(serverUri->strContent ? serverUri->strContent : "", serverUri->uLength);
        h->endpointUrl.assign(endpointUrl->strContent ? endpointUrl->strContent : "", endpointUrl->uLength);
        // An exact text comparison, so another spelling of the same host counts as unwanted. It
        // comes after both strings are stored, which lets a test inspect a hello that was refused.
        if (h->endpointUrl != h->wanted)
            return OpcUa_BadInvalidState;
        // The accept was begun under None, so the switch has to be complete before this callback
        // answers BadContinue and the opening proceeds.
        if (h->policy) {
            OpcUa_ByteString cert = sectest::view(h->cert), server = sectest::view(h->server);
            OpcUa_Key key;
            key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
            key.Key = sectest::view(h->key);
            OpcUa_String policy = nettest::text(h->policy);
            const OpcUa_StatusCode s = OpcUa_Channel_SetEndpointSecurityParameters(
                channel, &cert, &key, &server, nullptr, &policy, 600000, OpcUa_MessageSecurityMode_SignAndEncrypt);
            // Cleared before the status is looked at, so the early return below does not leak the
            // string.
            OpcUa_String_Clear(&policy);
            if (OpcUa_IsBad(s))
                return s;
        }
        // The go-ahead is itself a code of bad severity, so a caller testing it with OpcUa_IsBad
        // would take it for a failure.
        return OpcUa_BadContinue;
    }
};

// Holds what a reverse connect test needs on both ends: arm() starts the accept on the client
// side, then forward() makes a server dial in, and the result is read from the events logged in
// the Hello.
class ReverseChannel : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // Chosen anew for each test; arm(), the forwarder and connectTo() all have to use this one
        // URL to meet on the same port.
        clientUrl = "opc.tcp://127.0.0.1:" + std::to_string(qvtest::freeLoopbackPort());
    }

    // Starts an accept and returns at once with the status of starting it; the connection's
    // outcome arrives later as an event in hello. The timeout is in milliseconds, and an empty url
    // means clientUrl.
    OpcUa_StatusCode arm(OpcUa_Channel ch, Hello& hello, OpcUa_UInt32 timeout = 20000,
                         const std::string& url = std::string())
    {
        OpcUa_String policy = nettest::text(OpcUa_SecurityPolicy_None);
        // One data pointer serves both callbacks, which is why it is passed as the base type
        // EventLog* that Hello::callback casts back from.
        const OpcUa_StatusCode s = OpcUa_Channel_BeginAccept(
            ch, (url.empty() ? clientUrl : url).c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr, nullptr,
            nullptr, &policy, OpcUa_MessageSecurityMode_None, 600000, nullptr, timeout, &Hello::callback,
            &EventLog::callback, static_cast<EventLog*>(&hello));
        OpcUa_String_Clear(&policy);
        return s;
    }

    // serverUrl is the server to reach and endpointUrl is what the ReverseHello announces. They
    // differ in the refusal test, where a real server is announced under an unwanted name. The
    // tests arm first, so that the port is already listening.
    std::unique_ptr<qvtest::ReverseForwarder> forward(const std::string& serverUrl, const std::string& endpointUrl,
                                                      int connections = 1)
    {
        return std::unique_ptr<qvtest::ReverseForwarder>(new qvtest::ReverseForwarder(
            QV_NODE_EXECUTABLE, QV_FORWARDER_SCRIPT, clientUrl, serverUrl, endpointUrl, connections));
    }

    std::string clientUrl;
    // Outlive the channels, whose callbacks use them until Delete.
    Hello hello;
    Hello other;
    // Declared last and therefore destroyed first, before the Hello objects above.
    std::unique_ptr<qvtest::ReverseForwarder> forwarder;
};

TEST_F(ReverseChannel, OpensUnderNoneAndServesRequests)
{
    const std::string server = qvtest::peerUrl("QV_PEER_DEFAULT_URL_FILE");
    hello.wanted = server;
    ASSERT_EQ(arm(channel, hello), OpcUa_Good);
    // The refused second call must leave the first accept intact, because the connection awaited
    // below still has to arrive through it.
    EXPECT_EQ(arm(channel, hello), OpcUa_BadInvalidState);   // armed already
    forwarder = forward(server, server);
    // Starts as Bad, so the check for Good passes only if waitFor stored the status of the event.
    OpcUa_StatusCode status = OpcUa_Bad;
    ASSERT_TRUE(hello.waitFor(OpcUa_Channel_Event_Connected, Ms(20000), &status));
    ASSERT_EQ(status, OpcUa_Good);
    EXPECT_EQ(hello.calls, 1);
    EXPECT_EQ(hello.serverUri, "urn:quenvale:test:server");
    {
        // The event hands over the new channel's token in its type-1 record.
        std::lock_guard<std::mutex> lock(hello.EventLog::mutex);
        EXPECT_EQ(hello.malformedArguments, 0);
        ASSERT_EQ(hello.tokens.size(), 1u);
        EXPECT_NE(hello.tokens[0].ChannelId, 0u);
        EXPECT_GT(hello.tokens[0].RevisedLifetime, 0u);
    }
    // A fatal assertion inside a helper returns from the helper alone; the macro is what stops
    // this test as well.
    ASSERT_NO_FATAL_FAILURE(openSession(server));
    OpcUa_DataValue value;
    ASSERT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
    EXPECT_EQ(value.Value.Datatype, OpcUa_Types_DateTime);
    OpcUa_DataValue_Clear(&value);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    // A Disconnect asked for by the client raises no event, unlike a refusal or a timeout.
    EXPECT_EQ(hello.count(OpcUa_Channel_Event_Disconnected), 0);
}

TEST_F(ReverseChannel, OpensUnderBasic256Sha256SetInTheCallback)
{
    const std::string server = qvtest::peerUrl("QV_PEER_SECURE_URL_FILE");
    hello.wanted = server;
    // arm() still passes None; this field makes the callback replace it with the secure policy
    // once the hello has come in.
    hello.policy = OpcUa_SecurityPolicy_Basic256Sha256;
    hello.cert = sectest::readBytes(sectest::pkiPath("client/client.der"));
    hello.key = sectest::readBytes(sectest::pkiPath("client/client.key.der"));
    hello.server = sectest::readBytes(sectest::pkiPath("server/server.der"));
    ASSERT_EQ(arm(channel, hello), OpcUa_Good);
    forwarder = forward(server, server);
    OpcUa_StatusCode status = OpcUa_Bad;
    ASSERT_TRUE(hello.waitFor(OpcUa_Channel_Event_Connected, Ms(20000), &status));
    ASSERT_EQ(status, OpcUa_Good);
    // The session gets the same certificate, key and policy as the channel, which the callback
    // configured separately.
    nettest::SessionSecurity security;
    security.clientCertificate = hello.cert;
    security.privateKey = hello.key;
    security.policyUri = OpcUa_SecurityPolicy_Basic256Sha256;
    ASSERT_NO_FATAL_FAILURE(openSession(server, &security));
    OpcUa_DataValue value;
    ASSERT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
    EXPECT_EQ(value.StatusCode, OpcUa_Good);
    OpcUa_DataValue_Clear(&value);
}

// Two channels armed on one port, one of them through "localhost": the 127.0.0.1
// socket is shared, and each channel gets one of the two connections.
TEST_F(ReverseChannel, TwoArmedChannelsGetOneConnectionEach)
{
    const std::string server = qvtest::peerUrl("QV_PEER_DEFAULT_URL_FILE");
    hello.wanted = server;
    OpcUa_Channel second = nullptr;
    ASSERT_EQ(OpcUa_Channel_Create(&second, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
    other.wanted = server;
    ASSERT_EQ(arm(channel, hello), OpcUa_Good);
    const std::string port = clientUrl.substr(clientUrl.rfind(':'));
    ASSERT_EQ(arm(second, other, 20000, "opc.tcp://localhost" + port), OpcUa_Good);
    forwarder = forward(server, server, 2);
    OpcUa_StatusCode first = OpcUa_Bad, second_ = OpcUa_Bad;
    // Which channel gets which connection is left open. Both want the same URL, so the test passes
    // either way round.
    EXPECT_TRUE(hello.waitFor(OpcUa_Channel_Event_Connected, Ms(20000), &first));
    EXPECT_TRUE(other.waitFor(OpcUa_Channel_Event_Connected, Ms(20000), &second_));
    EXPECT_EQ(first, OpcUa_Good);
    EXPECT_EQ(second_, OpcUa_Good);
    EXPECT_EQ(hello.calls, 1);
    EXPECT_EQ(other.calls, 1);
    OpcUa_DataValue value;
    EXPECT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
    OpcUa_DataValue_Clear(&value);
    // This channel was created in the test rather than by the fixture, so it is deleted here,
    // while the Hello its callbacks use still exists.
    EXPECT_EQ(OpcUa_Channel_Delete(&second), OpcUa_Good);
}

TEST_F(ReverseChannel, UnwantedEndpointIsRefusedAndTheChannelCanArmAgain)
{
    const std::string server = qvtest::peerUrl("QV_PEER_DEFAULT_URL_FILE");
    hello.wanted = server;
    ASSERT_EQ(arm(channel, hello), OpcUa_Good);
    forwarder = forward(server, "opc.tcp://unwanted.example:4840");
    // Starts as Good, so the expected bad status can only have come from the event.
    OpcUa_StatusCode status = OpcUa_Good;
    ASSERT_TRUE(hello.waitFor(OpcUa_Channel_Event_Disconnected, Ms(20000), &status));
    EXPECT_EQ(status, OpcUa_BadInvalidState);
    EXPECT_EQ(hello.endpointUrl, "opc.tcp://unwanted.example:4840");
    EXPECT_EQ(hello.count(OpcUa_Channel_Event_Connected), 0);
    // Back to Created: armed again, and the next server is wanted.
    ASSERT_EQ(arm(channel, hello), OpcUa_Good);
    // The new forwarder is constructed before the assignment destroys the old one, so both exist
    // for a moment. The announced URL is now the wanted one.
    forwarder = forward(server, server);
    // No Connected event had been logged up to the check above, so this wait can only be met by
    // the second attempt.
    ASSERT_TRUE(hello.waitFor(OpcUa_Channel_Event_Connected, Ms(20000), &status));
    EXPECT_EQ(status, OpcUa_Good);
}

TEST_F(ReverseChannel, ExpiredAcceptRaisesTimeout)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(arm(channel, hello, 300), OpcUa_Good);
    OpcUa_StatusCode status = OpcUa_Good;
    ASSERT_TRUE(hello.waitFor(OpcUa_Channel_Event_Disconnected, Ms(5000), &status));
    EXPECT_EQ(status, OpcUa_BadTimeout);
    // Allows 10 ms below the requested 300 ms for timer and clock granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, Ms(290));
    EXPECT_EQ(hello.calls, 0);
    // Disconnect cancels an armed accept without an event.
    ASSERT_EQ(arm(channel, hello, 60000), OpcUa_Good);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    // Gives an unexpected event time to arrive before the count, which must still be the one from
    // the timeout.
    std::this_thread::sleep_for(Ms(100));
    EXPECT_EQ(hello.count(OpcUa_Channel_Event_Disconnected), 1);
}

// A plain TCP connection to the client URL, as a server that misbehaves.
int connectTo(const std::string& url)
{
    // On success the caller owns the descriptor and closes it; on failure it is closed here.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Takes the number after the last colon, so a URL ending in ":5000" gives 5000, then puts it
    // in network byte order.
    a.sin_port = htons(std::uint16_t(std::stoi(url.substr(url.rfind(':') + 1))));
    // Up to 100 attempts with 20 ms between them, so about two seconds for the listener to appear.
    for (int i = 0; i < 100; ++i) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0)
            return fd;
        std::this_thread::sleep_for(Ms(20));
    }
    ::close(fd);
    return -1;
}

TEST_F(ReverseChannel, MalformedHelloAndDisconnectWhileReading)
{
    ASSERT_EQ(arm(channel, hello, 60000), OpcUa_Good);
    int fd = connectTo(clientUrl);
    ASSERT_GE(fd, 0);
    // The size field says 12, the length of the whole array, so the message is complete. The
    // reader fails on its contents instead of waiting for more bytes.
    const unsigned char bad[12] = {'R', 'H', 'E', 'F', 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    ASSERT_EQ(::send(fd, bad, sizeof bad, 0), ssize_t(sizeof bad));
    OpcUa_StatusCode status = OpcUa_Good;
    ASSERT_TRUE(hello.waitFor(OpcUa_Channel_Event_Disconnected, Ms(10000), &status));
    EXPECT_EQ(status, OpcUa_BadDecodingError);
    ::close(fd);
    // A connection that never says hello: Disconnect ends the read at once, no event.
    ASSERT_EQ(arm(channel, hello, 60000), OpcUa_Good);
    fd = connectTo(clientUrl);
    ASSERT_GE(fd, 0);
    // Lets the channel take the connection and start reading, so that Disconnect meets a read in
    // progress and not just an idle listener.
    std::this_thread::sleep_for(Ms(200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    EXPECT_EQ(arm(channel, hello, 60000), OpcUa_Good);   // waits for the previous accept to end
    // Far below the 60-second accept timeout, which shows that the pending read was cut short and
    // did not simply expire.
    EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(3000));
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    std::this_thread::sleep_for(Ms(100));
    // The one event is from the malformed hello; neither Disconnect added another. The callback
    // count stays at zero because no hello was ever decoded.
    EXPECT_EQ(hello.count(OpcUa_Channel_Event_Disconnected), 1);
    EXPECT_EQ(hello.calls, 0);
    ::close(fd);
}

TEST_F(ReverseChannel, RefusedArguments)
{
    EXPECT_EQ(arm(channel, hello, 1000, "opc.tcp://"), OpcUa_BadTcpEndpointUrlInvalid);
    OpcUa_String policy = nettest::text(OpcUa_SecurityPolicy_Basic256Sha256);
    // Called directly because arm() fixes the mode to None. SignAndEncrypt is requested here with
    // null certificates and key, and the call refuses it.
    EXPECT_EQ(OpcUa_Channel_BeginAccept(channel, clientUrl.c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
                                        nullptr, nullptr, &policy, OpcUa_MessageSecurityMode_SignAndEncrypt, 600000,
                                        nullptr, 1000, &Hello::callback, &EventLog::callback, static_cast<EventLog*>(&hello)),
              OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_Channel_BeginAccept(channel, clientUrl.c_str(), OpcUa_TransportProfile_HttpsBinary, nullptr,
                                        nullptr, nullptr, nullptr, &policy, OpcUa_MessageSecurityMode_None, 600000,
                                        nullptr, 1000, &Hello::callback, &EventLog::callback, static_cast<EventLog*>(&hello)),
              OpcUa_BadNotSupported);
    OpcUa_String_Clear(&policy);
    // A port held by someone else cannot be bound.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind lets the system pick a free one; getsockname then reads back
    // the number to put in the URL.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    // The bind failure is returned by the call itself, not reported later through an event.
    EXPECT_EQ(arm(channel, hello, 1000, "opc.tcp://127.0.0.1:" + std::to_string(ntohs(a.sin_port))),
              OpcUa_BadCommunicationError);
    ::close(fd);
    // None of the refused calls left the channel armed, so there is nothing to disconnect.
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
}

} // namespace
