// Reverse connect on the scripted fake stack, where the tests pick the moment a
// server's ReverseHello arrives: the session as receiver through connect,
// reconnection and disconnect, the unwanted channel, disconnect racing a
// ReverseHello, the last handle, and reverse discovery's stop barrier, failed
// channels and events racing the removal of a channel's record.

#include <clientsdk/uaclock.h>
#include <clientsdk/uadiscovery.h>
#include <clientsdk/uareverseconnect.h>
#include <clientsdk/uasession.h>

#include "virtualclock.h"
#include "uadiscovery_p.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_memory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <ostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

// Plays both ends of reverse connect: a session, a listener handle or a discovery object arms an
// accept, and the test takes the armed channel and delivers a ReverseHello on it. Scripted answers
// and a virtual clock, installed by the fixture, carry a session through CreateSession,
// ActivateSession and its watchdog reads without a server. Callbacks land in mutex-guarded
// recorders whose condition variables the tests wait on. Ownership is checked by counting the
// fake's live channels, during the tests and again in TearDown, where the count has to be zero.
const char* const kClientUrl = "opc.tcp://client.local:4841";
// The capitals P and S are the difference to kHelloUrl, so a session waiting for this URL connects
// on that hello only if the match ignores letter case.
const char* const kEndpointUrl = "opc.tcp://Plant-Server:4840";
// What the server says in its ReverseHello: the same URL in small letters.
const char* const kHelloUrl = "opc.tcp://plant-server:4840";

// Polls a condition for up to five seconds of real time.
template <typename Condition>
bool eventually(Condition condition)
{
    // 1000 sleeps of 5 ms make the five seconds; time spent inside the condition comes on top,
    // which counts when the condition itself waits, as waitForArmed does.
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more look after the last sleep, so that a condition that came true during it still
    // counts.
    return condition();
}

// Keeps the whole history in order of arrival rather than the latest value, so a status that has
// already been followed by another is still found by a late waiter.
class Recorder : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
        m_changed.notify_all();
    }
    bool connectError(OpcUa_UInt32, UaClient::ConnectServiceType service, const UaStatus& status, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.emplace_back(service, status.statusCode());
        m_changed.notify_all();
        return false;
    }
    // Occurrences are counted from the start of the history, not from the call. After Connected,
    // ConnectionErrorApiReconnect, Connected the count for Connected is 2; asking for 1 there
    // would succeed on the old entry.
    bool waitForStatus(UaClient::ServerStatus status, size_t occurrence = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            size_t seen = 0;
            for (UaClient::ServerStatus s : m_statuses)
                seen += s == status ? 1 : 0;
            return seen >= occurrence;
        });
    }
    // The count is cumulative too: errors that arrived before the call are included.
    bool waitForErrors(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_errors.size() >= count; });
    }
    // Returns a copy, so the caller can compare it without the lock while further callbacks
    // append.
    std::vector<UaClient::ServerStatus> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    std::vector<std::pair<UaClient::ConnectServiceType, OpcUa_StatusCode>> errors()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<UaClient::ServerStatus> m_statuses;
    std::vector<std::pair<UaClient::ConnectServiceType, OpcUa_StatusCode>> m_errors;
};

// Clearing first releases the old text, so the target must be an initialized string; on raw memory
// the clear would free a stray pointer. The target gets its own copy of the text.
void setString(OpcUa_String& target, const char* text)
{
    OpcUa_String_Clear(&target);
    OpcUa_String_AttachCopy(&target, text);
}

uafake::Answer createSessionAnswer(const uafake::Request& request)
{
    const auto& in = request.as<OpcUa_CreateSessionRequest>();
    auto* out = uafake::create<OpcUa_CreateSessionResponse>(&OpcUa_CreateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
    // Sets just the number, so the identifier type has to be Numeric already, as create left it.
    // The same holds for the token below.
    out->SessionId.Identifier.Numeric = 4711;
    out->AuthenticationToken.Identifier.Numeric = 815;
    // Grants whatever timeout the client asked for, so the session sees no revision.
    out->RevisedSessionTimeout = in.RequestedSessionTimeout;
    out->ServerNonce.Length = 32;
    // Nested data comes from the stack's allocator because clearing the response frees it through
    // the stack; memory from new would not match.
    out->ServerNonce.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(32));
    // Gives a fixed pattern of distinct, non-zero bytes: 1, 8, 15 and so on up to 31 * 7 + 1 =
    // 218, which still fits a byte.
    for (int i = 0; i < 32; ++i)
        out->ServerNonce.Data[i] = static_cast<OpcUa_Byte>(i * 7 + 1);
    out->NoOfServerEndpoints = 1;
    out->ServerEndpoints = static_cast<OpcUa_EndpointDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription)));
    OpcUa_EndpointDescription& e = out->ServerEndpoints[0];
    // The allocation is raw memory. Without this call the setString below would clear a string
    // full of garbage; the token policy needs the same treatment.
    OpcUa_EndpointDescription_Initialize(&e);
    setString(e.EndpointUrl, kHelloUrl);
    // The one endpoint offers no security and an anonymous token, which suits the tests because
    // they leave m_security at its defaults.
    e.SecurityMode = OpcUa_MessageSecurityMode_None;
    setString(e.SecurityPolicyUri, OpcUa_SecurityPolicy_None);
    e.NoOfUserIdentityTokens = 1;
    e.UserIdentityTokens = static_cast<OpcUa_UserTokenPolicy*>(OpcUa_Memory_Alloc(sizeof(OpcUa_UserTokenPolicy)));
    OpcUa_UserTokenPolicy_Initialize(&e.UserIdentityTokens[0]);
    setString(e.UserIdentityTokens[0].PolicyId, "anonymous");
    e.UserIdentityTokens[0].TokenType = OpcUa_UserTokenType_Anonymous;
    return uafake::Answer::response(&OpcUa_CreateSessionResponse_EncodeableType, out);
}

// Answers a read of the server's state: in OPC UA's ServerState enumeration 0 is Running, so the
// watchdog finds a healthy server.
uafake::Answer runningAnswer()
{
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->NoOfResults = 1;
    response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue)));
    OpcUa_DataValue_Initialize(&response->Results[0]);
    // The type tag has to be set along with the value: an initialized variant is Null, and the 0
    // below would otherwise not count as a value.
    response->Results[0].Value.Datatype = OpcUa_Types_Int32;
    response->Results[0].Value.Value.Int32 = 0;
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

// A single server with nothing but its URI is enough, since the test looks at the number of
// servers and at how the request travelled.
uafake::Answer findServersAnswer(const uafake::Request&)
{
    auto* response = uafake::create<OpcUa_FindServersResponse>(&OpcUa_FindServersResponse_EncodeableType);
    response->NoOfServers = 1;
    response->Servers =
        static_cast<OpcUa_ApplicationDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ApplicationDescription)));
    OpcUa_ApplicationDescription_Initialize(response->Servers);
    OpcUa_String_AttachCopy(&response->Servers->ApplicationUri, "urn:fake:server");
    return uafake::Answer::response(&OpcUa_FindServersResponse_EncodeableType, response);
}

// Tests that need a session call openSession first, as beginConnect and sessionChannel use
// m_session and d unchecked. Tests on a bare listener handle or on discovery leave both null, and
// TearDown copes with that.
class ReverseFakeTest : public ::testing::Test
{
protected:
    // Runs once per suite, so ReverseOddUrlTest, which inherits it, has its own pair of init and
    // cleanup.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // Drops scripts and counts of an earlier test before new ones are set. Clock and answers
        // must be in place before a session exists, because its first calls already need them.
        uafake::reset();
        UaClock::setCurrent(&m_clock);
        uafake::respond(&OpcUa_CreateSessionRequest_EncodeableType, createSessionAnswer);
        uafake::respond(&OpcUa_ActivateSessionRequest_EncodeableType, [](const uafake::Request&) {
            auto* out = uafake::create<OpcUa_ActivateSessionResponse>(&OpcUa_ActivateSessionResponse_EncodeableType);
            return uafake::Answer::response(&OpcUa_ActivateSessionResponse_EncodeableType, out);
        });
        uafake::respond(&OpcUa_CloseSessionRequest_EncodeableType, [](const uafake::Request&) {
            auto* out = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
            return uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, out);
        });
        // Namespace reads fail harmlessly; watchdog reads say Running.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& request) {
            // The number of nodes tells the reads apart: exactly one is taken for the watchdog's,
            // any other count gets the fault.
            if (request.as<OpcUa_ReadRequest>().NoOfNodesToRead != 1)
                return uafake::Answer::fault(OpcUa_BadServiceUnsupported);
            return runningAnswer();
        });
        uafake::respond(&OpcUa_FindServersRequest_EncodeableType, findServersAnswer);
        m_info.isReverseConnect = true;
        m_info.clientEndpointUrl = kClientUrl;
        m_info.WatchdogTime = 1000;
        m_info.clientConnectionId = 3;
    }

    // The order matters. The session closes while the clock is set and CloseSession still has its
    // scripted answer; the clock is unset before m_clock dies with the fixture; the channels are
    // counted before reset wipes the fake's state.
    void TearDown() override
    {
        closeSession();
        UaClock::setCurrent(nullptr);
        EXPECT_EQ(uafake::liveChannels(), 0u);
        uafake::reset();
    }

    void openSession()
    {
        // The fixture keeps a reference of its own to the private object, given back in
        // closeSession, so tests can reach the mutex and the channel handle behind the public
        // class.
        d = new UaSessionPrivate;
        m_session.reset(new UaSession(d));
    }
    void closeSession()
    {
        if (!m_session)
            return;
        ServiceSettings settings;
        // A test may have disconnected already or never have got a connection; then there is
        // nothing to close on the server and destroying the session is enough.
        if (m_session->isConnected())
            m_session->disconnect(settings, OpcUa_True);
        // The public object goes first and the fixture's reference last, so d stays valid while
        // the session's destructor runs.
        m_session.reset();
        d->release();
        d = nullptr;
    }
    UaStatus beginConnect() { return m_session->beginConnect(kEndpointUrl, m_info, m_security, &m_recorder); }
    // Reads the handle under the session's lock because the session swaps its channel when it
    // takes over an accepted one.
    OpcUa_Channel sessionChannel()
    {
        UaMutexGuard guard(&d->mutex());
        return d->calls().hChannel;
    }
    // The one accept armed for the client URL.
    OpcUa_Channel armed()
    {
        // Waits until a channel is armed. Finding more than one fails the expectation too, so each
        // use also checks that the listener arms one accept at a time. With none the result is
        // null, which callers assert on where it would hurt.
        const std::vector<OpcUa_Channel> channels = uafake::waitForArmed(1);
        EXPECT_EQ(channels.size(), 1u);
        return channels.empty() ? nullptr : channels.front();
    }

    // Clock and recorder stand before m_session, so they are destroyed after it and outlive a
    // session that still uses them.
    qvtest::VirtualClock m_clock{std::chrono::microseconds(200)};
    Recorder m_recorder;
    UaSessionPrivate* d = nullptr;
    std::unique_ptr<UaSession> m_session;
    SessionConnectInfo m_info;
    SessionSecurityInfo m_security;
};

typedef std::vector<UaClient::ServerStatus> Statuses;

// ---- the session as receiver ------------------------------------------------------

TEST_F(ReverseFakeTest, ReverseBeginConnectTakesTheServersChannelAndConnectsOverIt)
{
    openSession();
    // Remembered before connecting, because the session later replaces this handle with the
    // accepted one and the two must be told apart.
    const OpcUa_Channel own = sessionChannel();
    ASSERT_EQ(beginConnect(), OpcUa_Good);
    const OpcUa_Channel accepted = armed();
    ASSERT_NE(accepted, nullptr);
    uafake::deliverReverseHello(accepted, "urn:fake:server", kHelloUrl);
    ASSERT_TRUE(m_recorder.waitForStatus(UaClient::Connected));
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected}));
    EXPECT_EQ(sessionChannel(), accepted);
    EXPECT_NE(own, accepted);
    // The session's own channel is gone, and nothing else is armed: nobody waits.
    EXPECT_TRUE(eventually([] { return uafake::liveChannels() == 1; }));
    // The fake records outgoing connects; an empty list shows that the session did not dial the
    // server itself.
    EXPECT_TRUE(uafake::connectCalls().empty());
    const auto creates = uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0]->channel, accepted);
    // The session keeps the URL it was given, capitals included, and does not adopt the small
    // letters of the hello.
    EXPECT_STREQ(m_session->endpointUrl().toUtf8(), kEndpointUrl);

    ServiceSettings settings;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True).statusCode(), OpcUa_Good);
    EXPECT_EQ(uafake::requests(&OpcUa_CloseSessionRequest_EncodeableType).size(), 1u);
}

TEST_F(ReverseFakeTest, ChannelThatFailsToOpenIsReportedAndTheSessionListensAgain)
{
    openSession();
    ASSERT_EQ(beginConnect(), OpcUa_Good);
    const OpcUa_Channel first = armed();
    // Must be queued before the hello, whose delivery leads to the channel being opened. The
    // result is used up by that one attempt, so the second connection below opens normally.
    uafake::pushConnectResult(OpcUa_BadSecurityChecksFailed);
    uafake::deliverReverseHello(first, "urn:fake:server", kHelloUrl);
    ASSERT_TRUE(m_recorder.waitForErrors(1));
    EXPECT_EQ(m_recorder.errors()[0].first, UaClient::OpenSecureChannel);
    EXPECT_EQ(m_recorder.errors()[0].second, OpcUa_BadSecurityChecksFailed);

    // A fresh accept, and the next connection connects the session.
    const OpcUa_Channel second = armed();
    ASSERT_NE(second, nullptr);
    uafake::deliverReverseHello(second, "urn:fake:server", kHelloUrl);
    ASSERT_TRUE(m_recorder.waitForStatus(UaClient::Connected));
    EXPECT_EQ(sessionChannel(), second);
    EXPECT_EQ(m_session->serverStatus(), UaClient::Connected);
}

TEST_F(ReverseFakeTest, LostReverseChannelIsReplacedByTheServersNextConnection)
{
    openSession();
    ASSERT_EQ(beginConnect(), OpcUa_Good);
    const OpcUa_Channel first = armed();
    uafake::deliverReverseHello(first, "urn:fake:server", kHelloUrl);
    ASSERT_TRUE(m_recorder.waitForStatus(UaClient::Connected));

    // Losing the channel sets the session waiting again, and that is what makes the listener arm
    // another accept.
    uafake::loseConnection(first, OpcUa_BadConnectionClosed);
    ASSERT_TRUE(m_recorder.waitForStatus(UaClient::ConnectionErrorApiReconnect));
    const OpcUa_Channel second = armed();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    uafake::deliverReverseHello(second, "urn:fake:server", kHelloUrl);
    // The first Connected is still in the history, so the second occurrence is the one that proves
    // the reconnection.
    ASSERT_TRUE(m_recorder.waitForStatus(UaClient::Connected, 2));
    // The session survived: re-activated on the new channel, no new one created.
    EXPECT_EQ(m_recorder.statuses(),
              Statuses({UaClient::Connected, UaClient::ConnectionErrorApiReconnect, UaClient::Connected}));
    EXPECT_EQ(uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType).size(), 1u);
    const auto activations = uafake::requests(&OpcUa_ActivateSessionRequest_EncodeableType);
    // One activation from connecting and one from the reconnection.
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[1]->channel, second);
    EXPECT_TRUE(eventually([] { return uafake::liveChannels() == 1; }));
}

// ReverseHellos whose EndpointUrl no session waits for are refused; the session
// keeps waiting and takes the next connection that names its URL.
struct OddUrlRow
{
    const char* name;
    const char* waitingFor;
    std::string hello;
};

// GoogleTest finds this by the row's namespace and prints the name instead of the raw row, whose
// hello may run to more than 4000 characters.
void PrintTo(const OddUrlRow& row, std::ostream* os)
{
    *os << row.name;
}

class ReverseOddUrlTest : public ReverseFakeTest, public ::testing::WithParamInterface<OddUrlRow>
{
};

TEST_P(ReverseOddUrlTest, IsRefusedAndTheSessionStillGetsItsOwn)
{
    const OddUrlRow& row = GetParam();
    openSession();
    ASSERT_EQ(m_session->beginConnect(row.waitingFor, m_info, m_security, &m_recorder), OpcUa_Good);
    const OpcUa_Channel odd = armed();
    uafake::deliverReverseHello(odd, "urn:fake:server", row.hello.c_str());
    // The refused channel is no longer armed: what is armed now is the next accept
    // (possibly at the same address).
    const OpcUa_Channel next = armed();
    ASSERT_NE(next, nullptr);
    // A refused hello leaves no trace in the session's callback: no status, so the application
    // sees nothing of it.
    EXPECT_TRUE(m_recorder.statuses().empty());
    uafake::deliverReverseHello(next, "urn:fake:server", row.waitingFor);
    ASSERT_TRUE(m_recorder.waitForStatus(UaClient::Connected));
    EXPECT_EQ(sessionChannel(), next);
}

// OtherPort differs in one digit, 4841 against 4840. NonAsciiCapital sends the bytes C3 84 where
// the session waits for C3 A4, a capital and its small letter in UTF-8, so Unicode-aware folding
// would match wrongly. Long starts with the complete URL, so comparing a prefix would accept it.
INSTANTIATE_TEST_SUITE_P(
    Urls, ReverseOddUrlTest,
    ::testing::Values(OddUrlRow{"Empty", kEndpointUrl, ""},
                      OddUrlRow{"OtherPort", kEndpointUrl, "opc.tcp://plant-server:4841"},
                      // Only the letters A to Z count as the same in either case.
                      OddUrlRow{"NonAsciiCapital", "opc.tcp://pl\xc3\xa4nt:4840", "opc.tcp://PL\xc3\x84NT:4840"},
                      OddUrlRow{"NotUtf8", kEndpointUrl, "opc.tcp://\xff\xfe:4840"},
                      OddUrlRow{"Long", kEndpointUrl, std::string(kHelloUrl) + std::string(4000, 'x')}),
    [](const ::testing::TestParamInfo<OddUrlRow>& info) { return std::string(info.param.name); });

// A channel reaching a session that does not wait for one would otherwise stay open
// with nobody owning it.
TEST_F(ReverseFakeTest, UnwantedChannelIsClosedAndDeleted)
{
    // The session is opened but beginConnect is not called, so it waits for no connection.
    openSession();
    const OpcUa_Channel own = sessionChannel();
    OpcUa_Channel channel = nullptr;
    ASSERT_EQ(OpcUa_Channel_Create(&channel, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
    OpcUa_String policy;
    OpcUa_String_Initialize(&policy);
    OpcUa_String_AttachCopy(&policy, OpcUa_SecurityPolicy_None);
    // Hands the connection to the session as the listener would, and takes it.
    auto hello = [](OpcUa_Channel hChannel, OpcUa_Void* data, const OpcUa_String* serverUri,
                    const OpcUa_String* endpointUrl) -> OpcUa_StatusCode {
        // The session's answer is dropped and the lambda reports the same result regardless, so
        // closing the channel is left to the session.
        static_cast<UaSessionPrivate*>(data)->receivedReverseConnect(hChannel, UaString(serverUri),
                                                                     UaString(endpointUrl));
        return OpcUa_BadContinue;
    };
    // Static, because the lambda must convert to a plain function pointer and therefore cannot
    // capture a local counter.
    static std::atomic<int> events{0};
    auto event = [](OpcUa_Channel, OpcUa_Void*, OpcUa_Channel_Event, OpcUa_StatusCode,
                    const OpcUa_Channel_EventArgument*) -> OpcUa_StatusCode {
        ++events;
        return OpcUa_Good;
    };
    // d travels as a void pointer and hello casts it back, so what is passed here must be exactly
    // a UaSessionPrivate pointer.
    ASSERT_EQ(OpcUa_Channel_BeginAccept(channel, kClientUrl, OpcUa_TransportProfile_UaTcp, nullptr, nullptr, nullptr,
                                        nullptr, &policy, OpcUa_MessageSecurityMode_None, 600000, nullptr, 1000, hello,
                                        event, d),
              OpcUa_Good);
    OpcUa_String_Clear(&policy);
    // The session's own channel and the one armed here.
    ASSERT_EQ(uafake::liveChannels(), 2u);
    uafake::deliverReverseHello(channel, "urn:fake:server", kHelloUrl);
    EXPECT_TRUE(eventually([] { return uafake::liveChannels() == 1; }));
    EXPECT_EQ(sessionChannel(), own);
    EXPECT_EQ(events.load(), 0); // closed before it opened: no event
}

// The listener calls the session under its own lock; the session must never call
// the listener under its lock, or a disconnect racing a ReverseHello hangs. Each
// round lets the two meet at another moment.
TEST_F(ReverseFakeTest, DisconnectRacingAReverseHelloCompletesEveryTime)
{
    openSession();
    // All rounds share one session, so each also shows that a session disconnected in mid-race can
    // begin connecting again.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(beginConnect(), OpcUa_Good);
        const OpcUa_Channel accept = armed();
        ASSERT_NE(accept, nullptr);
        // Every third round holds the session's lock until the listener, holding its
        // own, waits for it in the ReverseHello and disconnect waits for it too.
        const bool meet = round % 3 == 0;
        // Taken before the server thread starts, so the hello cannot get through the session ahead
        // of the disconnect.
        if (meet)
            d->mutex().lock();
        std::thread server([accept, round, meet] {
            // Staggers the hello against the disconnect. In round 4 the hello is held back 400
            // microseconds and the disconnect 200; in round 5 it is 500 and none.
            if (!meet)
                std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 6)));
            uafake::deliverReverseHello(accept, "urn:fake:server", kHelloUrl);
        });
        if (meet)
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        else if (round % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 5)));
        // The async policy is needed: a deferred task would not run until asked for its result,
        // and the timed wait below would not see it become ready.
        auto done = std::async(std::launch::async, [this] {
            ServiceSettings settings;
            return m_session->disconnect(settings, OpcUa_True).statusCode();
        });
        if (meet) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            d->mutex().unlock();
        }
        // A hung thread cannot be cancelled, and both the future's destructor and the server
        // thread's join would block for good. Ending the process at once, with the round printed
        // by hand, turns a deadlock into a failure.
        if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            std::fprintf(stderr, "disconnect hangs against a ReverseHello in round %d\n", round);
            std::_Exit(1);
        }
        // The server thread must be finished before the next round arms and delivers again.
        server.join();
        EXPECT_FALSE(m_session->isConnected());
        // The listener went with the last handle; only the session's channel is left.
        EXPECT_TRUE(eventually([] { return uafake::liveChannels() == 1; }));
    }
}

TEST_F(ReverseFakeTest, DestroyingTheLastHandleDropsTheArmedChannel)
{
    // Exists to be waited for; no hello is delivered here. It is declared before the handles are
    // made and outlives them, since the listener holds a pointer to it.
    struct Ignore : UaReverseEndpointCallback
    {
        OpcUa_StatusCode receivedReverseConnect(OpcUa_Channel, const UaString&, const UaString&) override
        {
            return OpcUa_Good;
        }
    } receiver;
    auto* handle = new UaReverseConnect(kClientUrl);
    handle->connectSession(kEndpointUrl, &receiver);
    ASSERT_NE(armed(), nullptr);
    // A copy shares the listener of the first handle, so it takes both deletions to end it.
    auto* second = new UaReverseConnect(*handle);
    delete handle;
    EXPECT_EQ(uafake::liveChannels(), 1u); // still shared
    delete second;
    // Checked without polling: the channel must be gone when the last delete returns, not some
    // time later.
    EXPECT_EQ(uafake::liveChannels(), 0u);

    // A waiting session's disconnect lets its listener go the same way.
    openSession();
    ASSERT_EQ(beginConnect(), OpcUa_Good);
    ASSERT_NE(armed(), nullptr);
    // The session's own channel plus the armed accept; the disconnect removes the second.
    EXPECT_EQ(uafake::liveChannels(), 2u);
    ServiceSettings settings;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True).statusCode(), OpcUa_Good);
    EXPECT_EQ(uafake::liveChannels(), 1u);
}

// ---- reverse discovery ------------------------------------------------------------

class Reports : public UaReverseDiscoveryCallback
{
public:
    void serverFound(const UaString& serverUri, const UaString& endpointUrl) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Recorded before the wait, so waitFor returns while the report is still held.
        m_found.push_back(std::string(serverUri.toUtf8()) + " " + endpointUrl.toUtf8());
        ++m_running;
        m_changed.notify_all();
        // The wait gives up the mutex, so found, running and hold stay usable while the callback
        // is stuck here. m_running is 1 for that time.
        m_changed.wait(lock, [this] { return !m_hold; });
        --m_running;
        m_changed.notify_all();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_found.size() >= count; });
    }
    std::vector<std::string> found()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_found;
    }
    // Switch on before the hello is delivered. It has to be switched off again for the report to
    // end, and a stop waiting on it ends no sooner.
    void hold(bool on)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = on;
        m_changed.notify_all();
    }
    int running()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_running;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_found;
    bool m_hold = false;
    int m_running = 0;
};

TEST_F(ReverseFakeTest, DiscoveryReportsOnceAndFindServersGoesOverTheNewestConnection)
{
    Reports reports;
    UaDiscovery discovery;
    ASSERT_EQ(discovery.startReverseDiscovery(kClientUrl, &reports).statusCode(), OpcUa_Good);
    const OpcUa_Channel first = armed();
    // Uses kEndpointUrl as it stands, because the report is compared as exact text further down.
    uafake::deliverReverseHello(first, "urn:fake:server", kEndpointUrl);
    ASSERT_TRUE(reports.waitFor(1));
    const OpcUa_Channel second = armed();
    // The first channel is still open at this point, so equal handles could not be a reused
    // address.
    ASSERT_NE(second, first);
    uafake::deliverReverseHello(second, "urn:fake:server", kEndpointUrl);
    // The older connection is closed and deleted: the newer one and the next accept remain.
    EXPECT_TRUE(eventually([] { return uafake::waitForArmed(1).size() == 1 && uafake::liveChannels() == 2; }));
    EXPECT_EQ(reports.found(), std::vector<std::string>{std::string("urn:fake:server ") + kEndpointUrl});

    UaApplicationDescriptions servers;
    // The URL picks the stored connection; the request then goes out with an empty EndpointUrl, as
    // checked below.
    ASSERT_EQ(discovery.findServers(kEndpointUrl, servers).statusCode(), OpcUa_Good);
    ASSERT_EQ(servers.length(), 1u);
    const auto sent = uafake::requests(&OpcUa_FindServersRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->channel, second);
    EXPECT_EQ(OpcUa_String_StrLen(&sent[0]->as<OpcUa_FindServersRequest>().EndpointUrl), 0u);
    EXPECT_TRUE(uafake::connectCalls().empty());

    ASSERT_EQ(discovery.stopReverseDiscovery().statusCode(), OpcUa_Good);
    // No polling here: once stop has returned, the kept connection and the armed accept must both
    // be gone.
    EXPECT_EQ(uafake::liveChannels(), 0u);
}

TEST_F(ReverseFakeTest, StopReturnsOnlyAfterARunningReport)
{
    Reports reports;
    reports.hold(true);
    UaDiscovery discovery;
    ASSERT_EQ(discovery.startReverseDiscovery(kClientUrl, &reports).statusCode(), OpcUa_Good);
    // The delivery returns although the report is held, so the report runs on another thread;
    // otherwise the test would block itself here.
    uafake::deliverReverseHello(armed(), "urn:fake:server", kEndpointUrl);
    ASSERT_TRUE(reports.waitFor(1));
    auto stopped = std::async(std::launch::async, [&] { return discovery.stopReverseDiscovery().statusCode(); });
    // Stop still blocked after 100 ms while the report runs is the barrier at work; once it
    // returns, the application may destroy its callback object.
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(reports.running(), 1);
    reports.hold(false);
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(stopped.get(), OpcUa_Good);
    EXPECT_EQ(reports.running(), 0);
}

TEST_F(ReverseFakeTest, DiscoveryFreesFailedChannelsAtOnce)
{
    Reports reports;
    UaDiscovery discovery;
    ASSERT_EQ(discovery.startReverseDiscovery(kClientUrl, &reports).statusCode(), OpcUa_Good);
    // Several rounds, so that a channel kept after a failure would show up as a growing count: it
    // must be back to 1 each time.
    for (int i = 0; i < 5; ++i) {
        uafake::pushConnectResult(OpcUa_BadCertificateUntrusted);
        uafake::deliverReverseHello(armed(), "urn:fake:server", kEndpointUrl);
        // Only the next accept is left, while discovery still runs.
        EXPECT_TRUE(eventually([] { return uafake::waitForArmed(1).size() == 1 && uafake::liveChannels() == 1; }));
    }
    EXPECT_TRUE(reports.found().empty());
    ASSERT_EQ(discovery.stopReverseDiscovery().statusCode(), OpcUa_Good);
}

TEST_F(ReverseFakeTest, AnEventAfterTheRecordWasTakenLeavesTheChannelToTheRecord)
{
    // A newer connection of the URL or stop takes the record while the channel's
    // Connected event is on its way: the record's holder deletes the channel, once.
    for (const OpcUa_StatusCode status : {OpcUa_StatusCode(OpcUa_Good), OpcUa_StatusCode(OpcUa_BadTimeout)}) {
        SCOPED_TRACE(status);
        UaDiscoveryPrivate discovery;
        OpcUa_Channel channel = nullptr;
        ASSERT_EQ(OpcUa_Channel_Create(&channel, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
        discovery.receivedReverseConnect(channel, UaString("urn:fake:server"), UaString(kEndpointUrl));
        ChannelRecordPtr taken;
        {
            UaMutexGuard guard(&discovery.m_mutex);
            // Subscripting a map adds an empty entry if the channel is missing; the assertion on
            // taken below catches that.
            taken = discovery.m_channelsByHandle[channel];
            // With both maps empty, taken is the last reference. Without it the record would go
            // here and take the channel along before the event arrives.
            discovery.m_channelsByHandle.clear();
            discovery.m_channelsByUrl.clear();
        }
        ASSERT_TRUE(taken);
        // Runs for a good and a failed open alike. With the record gone the event must leave the
        // channel alone, even after a failure, or the record's release would delete it a second
        // time.
        EXPECT_EQ(discovery.channelEvent(channel, OpcUa_Channel_Event_Connected, status), OpcUa_Good);
        EXPECT_EQ(uafake::liveChannels(), 1u);
        // Dropping the last reference to the record is what closes and deletes the channel.
        taken.reset();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }
}

TEST_F(ReverseFakeTest, ANewerConnectionOpeningFirstReportsTheServer)
{
    // The older connection of the URL has not opened yet: its record goes, and
    // the newer one is the only chance to report the server.
    Reports reports;
    UaDiscoveryPrivate discovery;
    // Set by hand because reverse discovery is not started here: no listener runs and the test
    // plays both the hellos and the event itself.
    discovery.m_pReverseDiscoveryCallback = &reports;
    OpcUa_Channel older = nullptr;
    OpcUa_Channel newer = nullptr;
    ASSERT_EQ(OpcUa_Channel_Create(&older, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
    ASSERT_EQ(OpcUa_Channel_Create(&newer, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
    discovery.receivedReverseConnect(older, UaString("urn:fake:server"), UaString(kEndpointUrl));
    discovery.receivedReverseConnect(newer, UaString("urn:fake:server"), UaString(kEndpointUrl));
    EXPECT_EQ(discovery.channelEvent(newer, OpcUa_Channel_Event_Connected, OpcUa_Good), OpcUa_Good);
    // Read without waiting, so the report must have been made before channelEvent returned.
    EXPECT_EQ(reports.found(), std::vector<std::string>{std::string("urn:fake:server ") + kEndpointUrl});
    EXPECT_EQ(uafake::liveChannels(), 1u);
    // The maps are guarded by this mutex. Declared last, the guard is released before discovery is
    // destroyed.
    UaMutexGuard guard(&discovery.m_mutex);
    // Asserted, not just expected, because the next line dereferences the first entry.
    ASSERT_EQ(discovery.m_channelsByUrl.size(), 1u);
    EXPECT_EQ(discovery.m_channelsByUrl.begin()->second->channel, newer);
}

} // namespace
