// The life of a session against the scripted fake stack, on a hand-driven
// clock: beginConnect and connect, the watchdog, the reconnection decisions and
// disconnect.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>
#include <qvtest/tracerecorder.h>

#include "fakesession.h"
#include "virtualclock.h"
#include "uasession_p.h"
#include "uasessionasync_p.h"
#include "uasubscription_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

// Used twice: connect and beginConnect are given this address, and createSessionAnswer puts it in
// the endpoint it returns, so the endpoint list of the scripted server matches the address the
// session asked for.
const char* const kUrl = "opc.tcp://fake:4840";

typedef qvtest::VirtualClock TestClock;

// Keeps what the session reports, with the clock's time of each report. Reports can come from the
// session's own thread while the test thread looks, so everything but clock is guarded by m_mutex.
// The getters return copies, which a test can compare at leisure while further reports arrive.
class Recorder : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        // The status and its time are added under one lock, so index i in statuses() and in
        // statusTimes() means the same report. Without a clock the time is recorded as 0, which
        // keeps the two vectors equally long.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
        m_statusTimes.push_back(clock != nullptr ? clock->ms() : 0);
        m_changed.notify_all();
    }
    bool connectError(OpcUa_UInt32, UaClient::ConnectServiceType, const UaStatus& status, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.push_back(status.statusCode());
        m_errorTimes.push_back(clock != nullptr ? clock->ms() : 0);
        m_changed.notify_all();
        // The answer is false for each error, so recording has no influence that differs from one
        // attempt to the next. Tests that need another outcome change m_info or the fake's script
        // instead.
        return false;
    }
    std::vector<UaClient::ServerStatus> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    std::vector<OpcUa_Int64> statusTimes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statusTimes;
    }
    std::vector<OpcUa_Int64> errorTimes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errorTimes;
    }
    // Waits (real time, bounded) until `count` statuses were reported.
    bool waitForStatuses(size_t count)
    {
        // The count is the total since the recorder was made, not the number of new reports. After
        // one Connected, waitForStatuses(2) waits for one more, while waitForStatuses(1) returns
        // at once. The predicate is checked before sleeping, so a report that came before the call
        // is not missed; the result is false if ten seconds pass without enough of them.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_statuses.size() >= count; });
    }
    bool waitForErrors(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_errors.size() >= count; });
    }

    // Not owned. The fixture sets it before a connect can start a thread, since the callbacks read
    // it while holding a mutex that the writer does not take. A recorder made inside a test leaves
    // it null and gets times of 0.
    TestClock* clock = nullptr;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<UaClient::ServerStatus> m_statuses;
    std::vector<OpcUa_StatusCode> m_errors;
    std::vector<OpcUa_Int64> m_errorTimes;
    std::vector<OpcUa_Int64> m_statusTimes;
};

// Replaces the text by a copy, so that the message owns memory it may free and a literal can be
// passed in. The old value is cleared first, which means the target must have been initialized:
// clearing a string in raw memory would free a stray pointer.
void setString(OpcUa_String& target, const char* text)
{
    OpcUa_String_Clear(&target);
    OpcUa_String_AttachCopy(&target, text);
}

// Overwrites length and pointer without freeing what was there, so the target has to be empty. The
// bytes come from the stack's allocator, because the stack frees them along with the message.
// Their values are random and no test here looks at them.
void setBytes(OpcUa_ByteString& target, size_t length)
{
    target.Length = static_cast<OpcUa_Int32>(length);
    target.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(length));
    for (size_t i = 0; i < length; ++i)
        target.Data[i] = static_cast<OpcUa_Byte>(std::rand());
}

// Plays a server that accepts any session: the requested timeout is granted unchanged, and the
// single endpoint offers no security and an anonymous login. That endpoint is the one
// ConnectReportsConnectedAndRefusesASecondConnect counts in m_info.endpointDescriptions. Each call
// builds a new response, so repeated CreateSession requests share no memory.
uafake::Answer createSessionAnswer(const uafake::Request& request)
{
    const auto& in = request.as<OpcUa_CreateSessionRequest>();
    auto* out = uafake::create<OpcUa_CreateSessionResponse>(&OpcUa_CreateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
    out->SessionId.Identifier.Numeric = 4711;
    out->AuthenticationToken.Identifier.Numeric = 815;
    out->RevisedSessionTimeout = in.RequestedSessionTimeout;
    setBytes(out->ServerNonce, 32);
    out->NoOfServerEndpoints = 1;
    out->ServerEndpoints = static_cast<OpcUa_EndpointDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription)));
    OpcUa_EndpointDescription& e = out->ServerEndpoints[0];
    // The allocation returns raw memory. The structure must be initialized before setString
    // touches it, as setString first clears the old string. The same order holds for the user
    // token policy below.
    OpcUa_EndpointDescription_Initialize(&e);
    setString(e.EndpointUrl, kUrl);
    e.SecurityMode = OpcUa_MessageSecurityMode_None;
    setString(e.SecurityPolicyUri, "http://opcfoundation.org/UA/SecurityPolicy#None");
    e.NoOfUserIdentityTokens = 1;
    e.UserIdentityTokens = static_cast<OpcUa_UserTokenPolicy*>(OpcUa_Memory_Alloc(sizeof(OpcUa_UserTokenPolicy)));
    OpcUa_UserTokenPolicy_Initialize(&e.UserIdentityTokens[0]);
    setString(e.UserIdentityTokens[0].PolicyId, "anonymous");
    e.UserIdentityTokens[0].TokenType = OpcUa_UserTokenType_Anonymous;
    return uafake::Answer::response(&OpcUa_CreateSessionResponse_EncodeableType, out);
}

uafake::Answer activateSessionAnswer()
{
    auto* out = uafake::create<OpcUa_ActivateSessionResponse>(&OpcUa_ActivateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
    setBytes(out->ServerNonce, 32);
    return uafake::Answer::response(&OpcUa_ActivateSessionResponse_EncodeableType, out);
}

// A watchdog answer: one value of the given type.
uafake::Answer stateAnswer(OpcUa_Byte type, OpcUa_Int32 state)
{
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->NoOfResults = 1;
    response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue)));
    OpcUa_DataValue_Initialize(&response->Results[0]);
    response->Results[0].Value.Datatype = type;
    // The value is a union, so the number has to be stored in the member that the type names.
    // Types other than Double are all written as Int32: stateAnswer(OpcUa_Types_Int32, 4) carries
    // the integer 4, stateAnswer(OpcUa_Types_Double, 4) the floating-point 4.0.
    if (type == OpcUa_Types_Double)
        response->Results[0].Value.Value.Double = state;
    else
        response->Results[0].Value.Value.Int32 = state;
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

// Base of all the tests here. It scripts a server that accepts everything, puts the session on a
// virtual clock, and keeps the session's private part in d, so a test can set states by hand that
// would be hard to reach through the public calls. Members a test wants to change, such as m_info,
// are to be set before connect.
class SessionLifeTest : public ::testing::Test
{
protected:
    // Runs once per test suite, not once per test. Each parameterized fixture derived from this
    // one forms a suite of its own and so gets its own pair of init and cleanup.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // The fake is emptied first, so no script of an earlier test survives, and the clock is in
        // place before the session is created. The handlers given to respond serve each request
        // for which no pushed answer is waiting; a test overrides one of them by calling respond
        // again, or a single answer by push.
        uafake::reset();
        UaClock::setCurrent(&m_clock);
        m_recorder.clock = &m_clock;
        d = new UaSessionPrivate;
        m_session.reset(new UaSession(d));
        uafake::respond(&OpcUa_CreateSessionRequest_EncodeableType, createSessionAnswer);
        uafake::respond(&OpcUa_ActivateSessionRequest_EncodeableType,
                        [](const uafake::Request&) { return activateSessionAnswer(); });
        uafake::respond(&OpcUa_CloseSessionRequest_EncodeableType, [](const uafake::Request&) {
            auto* out = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
            return uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, out);
        });
        // Namespace reads fail harmlessly; watchdog reads take the scripted answers,
        // then Running.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [this](const uafake::Request& request) {
            // The number of nodes tells the two kinds of read apart: a read of exactly one node is
            // taken for the watchdog's, and anything else is refused. A read refused here is
            // neither recorded in m_watchdogTimes nor does it use up a scripted answer.
            if (request.as<OpcUa_ReadRequest>().NoOfNodesToRead != 1)
                return uafake::Answer::fault(OpcUa_BadServiceUnsupported);
            std::function<uafake::Answer()> next;
            {
                // The handler and the test thread share the queue and the times, hence the lock.
                // The scripted function is taken out under it but called after it is released, so
                // building an answer does not hold up the test's own access.
                std::lock_guard<std::mutex> lock(m_mutex);
                // Taken before the clock is advanced, so the recorded time is the start of the
                // read. With m_answerMs at 200, a read recorded at 1000 is answered at 1200.
                m_watchdogTimes.push_back(m_clock.ms());
                if (!m_watchdog.empty()) {
                    next = m_watchdog.front();
                    m_watchdog.pop_front();
                }
            }
            m_clock.advance(m_answerMs);
            return next ? next() : stateAnswer(OpcUa_Types_Int32, 0);
        });
        // Five virtual seconds between reads. Tests rely on this distance when they show that
        // something happened earlier than the next regular read; others shorten it to get many
        // reads, or make it huge to keep reads out.
        m_info.WatchdogTime = 5000;
        m_info.WatchdogTimeout = 5000;
        m_info.clientConnectionId = 9;
    }

    void TearDown() override
    {
        // The order matters. Disconnect ends the session thread while clock and recorder still
        // exist, then the public object goes, then the reference held through d. Only after that
        // is the clock taken back, since it is a member of this fixture. The channel count is
        // checked before the fake is reset and shows whether each channel was destroyed.
        ServiceSettings settings;
        if (m_session->isConnected())
            m_session->disconnect(settings, OpcUa_True);
        m_session.reset();
        d->release();
        UaClock::setCurrent(nullptr);
        EXPECT_EQ(uafake::liveChannels(), 0u);
        uafake::reset();
    }

    // Adds to the queue rather than replacing it; each watchdog read takes one entry, and reads
    // after the last entry get Running again. The entries are functions, so a response is built
    // when its read arrives, and one left unused allocates nothing.
    void watchdogAnswers(std::initializer_list<std::function<uafake::Answer()>> answers)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watchdog.insert(m_watchdog.end(), answers.begin(), answers.end());
    }
    std::vector<OpcUa_Int64> watchdogTimes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_watchdogTimes;
    }
    // Includes the requests that connect itself caused. A test interested in a later step takes
    // the count before it and compares the difference.
    size_t requests(const OpcUa_EncodeableType& type) { return uafake::requests(&type).size(); }
    // False also when no CloseSession was sent at all, so expecting true checks both that there
    // was one and that the last one asked for the subscriptions to be deleted.
    bool lastCloseDeletesSubscriptions()
    {
        auto closes = uafake::requests(&OpcUa_CloseSessionRequest_EncodeableType);
        return !closes.empty() && closes.back()->as<OpcUa_CloseSessionRequest>().DeleteSubscriptions != OpcUa_False;
    }
    UaStatus connect() { return m_session->connect(kUrl, m_info, m_security, &m_recorder); }
    UaStatus beginConnect() { return m_session->beginConnect(kUrl, m_info, m_security, &m_recorder); }
    // Waits up to 1000 times 5 ms, about five seconds of real time, and returns in either case.
    // The caller has to check isRunning() itself.
    void waitThreadEnd()
    {
        for (int i = 0; i < 1000 && d->isRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    TestClock m_clock;
    Recorder m_recorder;
    // The private part of m_session. TearDown releases it separately after deleting m_session, so
    // it can still be used in between. A test that releases it early must also leave m_session
    // empty, as that is what NoLateCallback::TearDown goes by.
    UaSessionPrivate* d = nullptr;
    std::unique_ptr<UaSession> m_session;
    SessionConnectInfo m_info;
    SessionSecurityInfo m_security;
    std::mutex m_mutex;
    std::deque<std::function<uafake::Answer()>> m_watchdog;
    std::vector<OpcUa_Int64> m_watchdogTimes;
    // Virtual milliseconds that each watchdog read takes to be answered. The read handler uses it
    // without a lock, so it is to be set before connect.
    OpcUa_UInt32 m_answerMs = 0;
};

// Compared as a whole, so an additional, missing or reordered report fails a test just as a wrong
// one does.
typedef std::vector<UaClient::ServerStatus> Statuses;

// ---- beginConnect ----------------------------------------------------------------

TEST_F(SessionLifeTest, BeginConnectMarksAtOnceAndTheFirstCycleReportsOnlyConnected)
{
    // Paused before beginConnect so that the thread cannot finish its first cycle while the state
    // is inspected. On a running clock Connected might already be there, and the checks for the
    // interim status and for the empty report list would depend on timing.
    m_clock.pause();
    ASSERT_EQ(beginConnect(), OpcUa_Good);
    EXPECT_EQ(m_session->serverStatus(), UaClient::ConnectionErrorApiReconnect);
    EXPECT_TRUE(m_session->isConnected());
    EXPECT_TRUE(m_recorder.statuses().empty());
    m_clock.resume();
    ASSERT_TRUE(m_recorder.waitForStatuses(1));
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected}));
    EXPECT_EQ(m_session->serverStatus(), UaClient::Connected);
    EXPECT_EQ(requests(OpcUa_CreateSessionRequest_EncodeableType), 1u);
}

struct UnreachableRow
{
    const char* name;
    bool automaticReconnect;
    bool retryInitialConnect;
    // The expected outcome; the two flags above are the input. By the table it follows
    // retryInitialConnect alone: without a retry the session gives up after its first attempt,
    // whether automaticReconnect is set or not.
    bool givesUp;
};

// Lets GoogleTest print a row by its name instead of its raw bytes. It is found through the row's
// type, so it must stay in the same namespace as the struct.
void PrintTo(const UnreachableRow& row, std::ostream* os)
{
    *os << row.name;
}

class BeginConnectUnreachable : public SessionLifeTest, public ::testing::WithParamInterface<UnreachableRow>
{
};

TEST_P(BeginConnectUnreachable, FirstAttemptIsAlwaysMadeAndReported)
{
    const UnreachableRow& row = GetParam();
    m_info.AutomaticReconnect = row.automaticReconnect;
    m_info.RetryInitialConnect = row.retryInitialConnect;
    m_info.WatchdogTime = 2000;
    uafake::ConnectScript unreachable;
    unreachable.result = OpcUa_BadConnectionRejected;
    uafake::scriptConnect(unreachable);
    ASSERT_EQ(beginConnect(), OpcUa_Good);
    if (row.givesUp) {
        ASSERT_TRUE(m_recorder.waitForStatuses(1));
        // Disconnected is reported by the thread itself, so the report can be seen before the
        // thread has ended. Checking isRunning() straight after the status would be a race.
        waitThreadEnd();
        EXPECT_FALSE(d->isRunning());
        EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Disconnected}));
        EXPECT_FALSE(m_session->isConnected());
        // A second beginConnect is accepted and, the server back, connects.
        uafake::scriptConnect(uafake::ConnectScript());
        ASSERT_EQ(beginConnect(), OpcUa_Good);
        // Two in total: the Disconnected of the first try and the Connected of the second, both
        // kept by the same recorder.
        ASSERT_TRUE(m_recorder.waitForStatuses(2));
        EXPECT_EQ(m_recorder.statuses().back(), UaClient::Connected);
        return;
    }
    // Attempts every WatchdogTime, then the server is back.
    ASSERT_TRUE(m_recorder.waitForErrors(3));
    const auto times = m_recorder.errorTimes();
    // Three errors give two gaps to check. Each must be at least the 2000 ms of WatchdogTime; the
    // upper limit of 2600 leaves room for the steps in which the clock moves. Attempts made after
    // the third are ignored, because the loop stops at 3 whatever the size of the copy.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2000) << i;
        EXPECT_LE(times[i] - times[i - 1], 2600) << i;
    }
    uafake::scriptConnect(uafake::ConnectScript());
    // Still the first status: the failed attempts reach the application through connectError and
    // leave the status list empty until the connection stands.
    ASSERT_TRUE(m_recorder.waitForStatuses(1));
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected}));
}

const UnreachableRow kUnreachableRows[] = {
    {"noRetryGivesUp", true, false, true},
    {"retryKeepsTrying", true, true, false},
    {"withoutAutomaticReconnectStillTriesOnce", false, false, true},
};

// The last argument makes the row's name part of the test's name. GoogleTest accepts letters,
// digits and underscores there and requires the names to be unique, so a new row needs a name that
// keeps to this.
INSTANTIATE_TEST_SUITE_P(Rows, BeginConnectUnreachable, ::testing::ValuesIn(kUnreachableRows),
                         [](const ::testing::TestParamInfo<UnreachableRow>& info) { return info.param.name; });

// ---- connect -------------------------------------------------------------------------

TEST_F(SessionLifeTest, ConnectReportsConnectedAndRefusesASecondConnect)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    // No wait is needed here, unlike after beginConnect: the synchronous connect has reported
    // Connected by the time it returns.
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected}));
    EXPECT_EQ(m_session->serverStatus(), UaClient::Connected);
    EXPECT_EQ(m_info.endpointDescriptions.length(), 1u);
    EXPECT_EQ(connect(), OpcUa_BadInternalError);
    // On a connected session the reverse flag makes no difference: beginConnect is refused with
    // the same BadInternalError as the plain second connect above.
    m_info.isReverseConnect = true;
    EXPECT_EQ(beginConnect(), OpcUa_BadInternalError);
}

TEST_F(SessionLifeTest, AFailedActivationClosesTheSessionWithItsSubscriptions)
{
    // A pushed answer serves one request and goes before the handler set by respond. Only the
    // activation is refused, so the session already exists on the server by then, and the client
    // has to close it rather than leave it there.
    uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadUserAccessDenied));
    EXPECT_EQ(connect(), OpcUa_BadUserAccessDenied);
    EXPECT_GE(requests(OpcUa_CloseSessionRequest_EncodeableType), 1u);
    EXPECT_TRUE(lastCloseDeletesSubscriptions());
    EXPECT_FALSE(m_session->isConnected());
    EXPECT_FALSE(d->isRunning());
}

TEST_F(SessionLifeTest, RetryInitialConnectCompletesAsynchronouslyAfterReportingTheError)
{
    m_info.RetryInitialConnect = true;
    uafake::ConnectScript unreachable;
    unreachable.result = OpcUa_BadConnectionRejected;
    uafake::scriptConnect(unreachable);
    EXPECT_EQ(connect(), OpcUa_GoodCompletesAsynchronously);
    // The status is already reported when connect returns, although the call itself ends with a
    // good code. From here on the session thread goes on trying, so isConnected() is true without
    // a connection.
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::ConnectionErrorApiReconnect}));
    EXPECT_TRUE(m_session->isConnected());
    uafake::scriptConnect(uafake::ConnectScript());
    ASSERT_TRUE(m_recorder.waitForStatuses(2));
    // The thread's session counts as a new one, reported just before Connected.
    if (m_recorder.statuses().back() == UaClient::NewSessionCreated) {
        ASSERT_TRUE(m_recorder.waitForStatuses(3));
    }
    EXPECT_EQ(m_recorder.statuses().back(), UaClient::Connected);
}

TEST_F(SessionLifeTest, ReverseConnectIsRefusedBySyncConnectAndForOtherSchemes)
{
    m_info.isReverseConnect = true;
    EXPECT_EQ(connect(), OpcUa_BadInvalidArgument);
    EXPECT_EQ(m_session->beginConnect("https://fake", m_info, m_security, &m_recorder), OpcUa_BadInvalidArgument);
}

// ---- watchdog ------------------------------------------------------------------------

TEST_F(SessionLifeTest, TwoTimeoutsWarnThenReconnect)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    watchdogAnswers({[] { return uafake::Answer::transport(OpcUa_BadTimeout); },
                     [] { return uafake::Answer::transport(OpcUa_BadTimeout); }});
    // The server is made unreachable so that the reconnection cannot succeed. A success would add
    // further statuses to the list, and the exact comparison of three entries would then depend on
    // timing.
    uafake::ConnectScript unreachable;
    unreachable.result = OpcUa_BadConnectionRejected;
    uafake::scriptConnect(unreachable);
    ASSERT_TRUE(m_recorder.waitForStatuses(3));
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected, UaClient::ConnectionWarningWatchdogTimeout,
                                               UaClient::ConnectionErrorApiReconnect}));
    // Attempts follow.
    EXPECT_TRUE(m_recorder.waitForErrors(2));
    // The second read asked for twice the timeout.
    const auto reads = uafake::requests(&OpcUa_ReadRequest_EncodeableType);
    // The namespace reads are ReadRequests too, so they are filtered out by their number of nodes,
    // the same test the fixture's handler uses. What remains is the watchdog's: 5000 from
    // WatchdogTimeout for the first read, and 2 x 5000 = 10000 for the one after the first
    // timeout.
    std::vector<OpcUa_UInt32> hints;
    for (const auto& r : reads)
        if (r->as<OpcUa_ReadRequest>().NoOfNodesToRead == 1)
            hints.push_back(r->header().TimeoutHint);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(hints[0], 5000u);
    EXPECT_EQ(hints[1], 10000u);
    // With the server unreachable no new connection gets as far as the namespace reads, so the
    // last read recorded is one of the watchdog's.
    const auto& read = reads.back()->as<OpcUa_ReadRequest>();
    EXPECT_EQ(read.NodesToRead[0].NodeId.Identifier.Numeric, 2259u);
    EXPECT_EQ(read.TimestampsToReturn, OpcUa_TimestampsToReturn_Server);
}

TEST_F(SessionLifeTest, AnInvalidSessionGoesStraightToReconnect)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    // The attempt after the failed read finds the session gone on the server and makes a
    // new one. Scripted first: the monitor thread may start that attempt at once.
    uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadSessionIdInvalid));
    // One fault is enough. A timeout first produces a warning and a second read, whereas here the
    // list goes from Connected directly to the reconnect status.
    watchdogAnswers({[] { return uafake::Answer::fault(OpcUa_BadSessionIdInvalid); }});
    ASSERT_TRUE(m_recorder.waitForStatuses(4));
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected, UaClient::ConnectionErrorApiReconnect,
                                               UaClient::NewSessionCreated, UaClient::Connected}));
}

TEST_F(SessionLifeTest, ADoubleStateChangesNothing)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    {
        // A state other than the Running the fake would report is planted under the session's
        // mutex, as the session thread uses it as well. The answer scripted next carries 4 as a
        // Double; as an Int32 the same number is taken for a shutdown, as the next test shows.
        UaMutexGuard guard(&d->mutex());
        d->status().serverState = 3;
    }
    watchdogAnswers({[] { return stateAnswer(OpcUa_Types_Double, 4); }});
    for (int i = 0; i < 1000 && watchdogTimes().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(watchdogTimes().size(), 2u);
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected}));
}

TEST_F(SessionLifeTest, ShutdownClosesThenANewSessionFollows)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    watchdogAnswers({[] { return stateAnswer(OpcUa_Types_Int32, 4); }});
    ASSERT_TRUE(m_recorder.waitForStatuses(2));
    EXPECT_EQ(m_recorder.statuses()[1], UaClient::ServerShutdown);
    ASSERT_TRUE(m_recorder.waitForStatuses(4));
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected, UaClient::ServerShutdown,
                                               UaClient::NewSessionCreated, UaClient::Connected}));
    // Counted after the fourth status, when the new session stands. The one CloseSession belongs
    // to the old session; the two CreateSession requests are that of connect and that of the
    // session made after the shutdown.
    EXPECT_EQ(requests(OpcUa_CloseSessionRequest_EncodeableType), 1u);
    EXPECT_TRUE(lastCloseDeletesSubscriptions());
    EXPECT_EQ(requests(OpcUa_CreateSessionRequest_EncodeableType), 2u);
}

TEST_F(SessionLifeTest, ReadsStartAboutEveryWatchdogTimePlusTheAnswerTime)
{
    m_info.WatchdogTime = 1000;
    m_answerMs = 200;
    ASSERT_EQ(connect(), OpcUa_Good);
    for (int i = 0; i < 2000 && watchdogTimes().size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto times = watchdogTimes();
    ASSERT_GE(times.size(), 5u);
    // The recorded times are the starts of reads, so a gap is the interval plus the answer: 1000 +
    // 200 = 1200 ms, with 30 ms allowed for the clock's steps. The loop begins at 2 and thus
    // compares times[2] with times[1] first; the gap between the first two reads is left out.
    for (size_t i = 2; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 1200) << i;
        EXPECT_LE(times[i] - times[i - 1], 1230) << i;
    }
}

// ---- reconnect decisions --------------------------------------------------------------

struct DecisionRow
{
    const char* name;
    // Whether the client still believes in a session on the server. If false, the attempt skips
    // the reactivation and creates a session right away, and the activation code of the row goes
    // unused.
    bool created;
    // Failed attempts counted before this one. Together with the error code it decides whether the
    // existing session is kept for another try.
    OpcUa_Int32 failuresBefore;
    OpcUa_StatusCode activation; // of the existing session
    OpcUa_StatusCode result;
    OpcUa_Int32 failuresAfter;
    bool newSession;
};

void PrintTo(const DecisionRow& row, std::ostream* os)
{
    *os << row.name;
}

class ReconnectDecision : public SessionLifeTest, public ::testing::WithParamInterface<DecisionRow>
{
};

TEST_P(ReconnectDecision, OneAttempt)
{
    const DecisionRow& row = GetParam();
    ASSERT_EQ(connect(), OpcUa_Good);
    ServiceSettings settings;
    // Stop the thread, keep the session: the test makes the attempts by hand.
    {
        UaMutexGuard guard(&d->mutex());
        d->status().connected = false;
    }
    // The guard's block ends before this call, because waiting with the mutex held would block a
    // thread that needs it on its way out. The channel is closed afterwards, when no thread is
    // left to use it, so reconnect() has to open it again.
    d->wait();
    d->disconnectChannel();
    {
        UaMutexGuard guard(&d->mutex());
        // Puts the session back into the state a lost connection leaves behind: wanted by the
        // application, but in need of a reconnect. With the thread gone, nothing but the test
        // changes these fields now.
        d->status().connected = true;
        d->status().serverStatus = UaClient::ConnectionErrorApiReconnect;
        d->calls().sessionCreated = row.created;
        d->monitor().reconnectFailures = row.failuresBefore;
    }
    // Only the first activation is affected. If the attempt goes on to a new session, the
    // activation of that one falls through to the fixture's handler and succeeds.
    if (row.activation != OpcUa_Good)
        uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, uafake::Answer::fault(row.activation));
    const size_t createsBefore = requests(OpcUa_CreateSessionRequest_EncodeableType);
    const size_t activationsBefore = requests(OpcUa_ActivateSessionRequest_EncodeableType);

    EXPECT_EQ(d->reconnect().statusCode(), row.result);
    EXPECT_EQ(d->monitor().reconnectFailures, row.failuresAfter);
    EXPECT_EQ(requests(OpcUa_CreateSessionRequest_EncodeableType) - createsBefore, row.newSession ? 1u : 0u);
    // One activation for the existing session, if there is one, and one for a new session, if one
    // is made. For secondTimeoutMakesANewSession that is 1 + 1 = 2, for reactivated 1 + 0, for
    // noSessionMakesANewOne 0 + 1.
    EXPECT_EQ(requests(OpcUa_ActivateSessionRequest_EncodeableType) - activationsBefore,
              (row.created ? 1u : 0u) + (row.newSession ? 1u : 0u));
    Statuses expected = {UaClient::Connected};
    if (row.newSession)
        expected.push_back(UaClient::NewSessionCreated);
    if (row.result == OpcUa_Good)
        expected.push_back(UaClient::Connected);
    EXPECT_EQ(m_recorder.statuses(), expected);
    EXPECT_EQ(d->calls().channelConnected, row.result == OpcUa_Good);
    // A session counts as created after a success, and also after a first failure that keeps it.
    // In timeoutKeepsTheSession the attempt fails and failuresAfter is 1, so the flag must still
    // be set for the next attempt to reactivate that session.
    EXPECT_EQ(d->calls().sessionCreated, row.result == OpcUa_Good || row.failuresAfter == 1);
}

// The rule behind the rows: a first timeout or disconnect keeps the session and raises the failure
// count to 1. A second one, or any other error, gives the session up and makes a new one within
// the same attempt, and success sets the count back to 0.
const DecisionRow kDecisionRows[] = {
    {"reactivated", true, 0, OpcUa_Good, OpcUa_Good, 0, false},
    {"timeoutKeepsTheSession", true, 0, OpcUa_BadTimeout, OpcUa_BadTimeout, 1, false},
    {"disconnectKeepsTheSession", true, 0, OpcUa_BadDisconnect, OpcUa_BadDisconnect, 1, false},
    {"secondTimeoutMakesANewSession", true, 1, OpcUa_BadTimeout, OpcUa_Good, 0, true},
    {"otherFailureMakesANewSession", true, 0, OpcUa_BadSessionIdInvalid, OpcUa_Good, 0, true},
    {"noSessionMakesANewOne", false, 0, OpcUa_Good, OpcUa_Good, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReconnectDecision, ::testing::ValuesIn(kDecisionRows),
                         [](const ::testing::TestParamInfo<DecisionRow>& info) { return info.param.name; });

// Records the status reports with the client handle they were made for and ignores the other
// callbacks. The handle is what shows which of several subscriptions was told.
class SubscriptionStatuses : public UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32 handle, const UaStatus& status) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        changes.push_back(std::make_pair(handle, status.statusCode()));
    }
    void keepAlive(OpcUa_UInt32) override {}
    void notificationsMissing(OpcUa_UInt32, OpcUa_UInt32, OpcUa_UInt32) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    std::mutex mutex;
    std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>> changes;
};

TEST_F(SessionLifeTest, ANewSessionTellsEachValidSubscriptionAndForgetsThemAll)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    {
        UaMutexGuard guard(&d->mutex());
        d->status().connected = false;
    }
    d->wait();
    d->disconnectChannel();
    SubscriptionStatuses statuses;
    UaSubscriptionPrivate* subscriptions[2];
    {
        UaMutexGuard guard(&d->mutex());
        for (OpcUa_UInt32 i = 0; i < 2; ++i) {
            subscriptions[i] = new UaSubscriptionPrivate(d, &statuses, 40 + i);
            subscriptions[i]->m_subscriptionId = i + 1;
            // The new session drops the subscriptions from the publish map. This extra reference
            // keeps both objects alive past that, so m_isValid can still be read at the end; the
            // loop after the checks gives it back.
            subscriptions[i]->addRef(); // the test's
            d->publish().subscriptions[i + 1] = subscriptions[i];
        }
        // The second subscription, handle 41, is already invalid before the new session comes. It
        // must be removed like the other one but get no report, which is why only handle 40
        // appears in the expected list.
        subscriptions[1]->m_isValid = false;
        d->publish().subscriptionCount = 2;
        d->status().connected = true;
        d->status().serverStatus = UaClient::ConnectionErrorApiReconnect;
        // Sends reconnect() straight to creating a session, as in the noSessionMakesANewOne row,
        // so no activation fault has to be scripted.
        d->calls().sessionCreated = false;
    }
    EXPECT_EQ(d->reconnect(), OpcUa_Good);
    EXPECT_EQ(statuses.changes, (std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>>{
                                    {40u, OpcUa_BadSubscriptionIdInvalid}}));
    EXPECT_TRUE(d->publish().subscriptions.empty());
    EXPECT_EQ(d->publish().subscriptionCount, 0u);
    EXPECT_FALSE(subscriptions[0]->m_isValid);
    for (UaSubscriptionPrivate* subscription : subscriptions)
        subscription->release();
}

// ---- disconnect ----------------------------------------------------------------------

TEST_F(SessionLifeTest, DisconnectClosesTheSessionAndResets)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    ServiceSettings settings;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    EXPECT_EQ(requests(OpcUa_CloseSessionRequest_EncodeableType), 1u);
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected, UaClient::Disconnected}));
    EXPECT_FALSE(m_session->isConnected());
    EXPECT_FALSE(d->isRunning());
    // The session is no longer connected, so the second call is refused and does not repeat the
    // Disconnected report or the CloseSession.
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_BadInternalError);
}

TEST_F(SessionLifeTest, DisconnectInAWarningSendsNoCloseSession)
{
    // Puts the watchdog's next read far off. A successful read in between could replace the
    // warning that is set by hand below, and the test would then disconnect from a healthy
    // session.
    m_info.WatchdogTime = 1000000;
    ASSERT_EQ(connect(), OpcUa_Good);
    {
        UaMutexGuard guard(&d->mutex());
        d->status().serverStatus = UaClient::ConnectionWarningWatchdogTimeout;
    }
    ServiceSettings settings;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    EXPECT_EQ(requests(OpcUa_CloseSessionRequest_EncodeableType), 0u);
}

// ---- No subscription callback once its object is deleted ----------------------------

// A Publish handler that has found its subscription is held before it enters it;
// the subscription's object is then deleted (by deleteSubscription, disconnect or
// the session's end). At the deletion's trace line the handler goes on and the
// deleting thread waits for it to finish, so the handler acts in the window right
// after the deletion. Whatever it reaches then must not be the callback: the
// application may free that at once.
struct LateGate
{
    std::mutex mutex;
    std::condition_variable changed;
    OpcUa_UInt32 subscriptionId = 0; // 0: not armed
    // The thread being held. Several Publish handlers can run at once, so the end of a handler
    // counts as done only if it happens on this thread.
    std::thread::id handler;
    bool held = false;
    // Lets the held handler continue. It is set at the deletion, or by TearDown when a test ends
    // before it gets that far.
    bool go = false;
    bool gone = false; // the object's deletion was traced
    bool done = false; // the held handler's count dropped

    // The caller holds the mutex. Clearing subscriptionId disarms the gate, so handlers pass
    // through it until a test sets an id again.
    void reset()
    {
        subscriptionId = 0;
        handler = std::thread::id();
        held = go = gone = done = false;
    }
};

LateGate& lateGate()
{
    // The hook is a plain function without a context argument, so the state it shares with the
    // test has to be reachable globally. It therefore outlives each test, and the fixture resets
    // it both before and after.
    static LateGate gate;
    return gate;
}

void lateHook(PublishHandlerPoint point, const OpcUa_PublishResponse* response)
{
    LateGate& g = lateGate();
    std::unique_lock<std::mutex> lock(g.mutex);
    // Holds just the first handler that arrives with the armed id; later ones find held set and
    // pass. The wait releases the gate's mutex, so the test can see held and the deleting thread
    // can set go. If nobody does so within ten seconds the handler continues anyway, and gone and
    // done then tell the test what failed to happen.
    if (point == PublishHandlerPoint::Ordering && !g.held && g.subscriptionId != 0 && response != nullptr &&
        response->SubscriptionId == g.subscriptionId) {
        g.held = true;
        g.handler = std::this_thread::get_id();
        g.changed.notify_all();
        g.changed.wait_for(lock, std::chrono::seconds(10), [&] { return g.go; });
    } else if (point == PublishHandlerPoint::Done && g.held && std::this_thread::get_id() == g.handler) {
        g.done = true;
        g.changed.notify_all();
    }
}

// On the deleting thread, at the object's deletion: the held handler goes on and
// runs to its end meanwhile. The SDK's lines stop here, as this hook holds the
// trace and the handler must not wait for it.
class DeletionWatch : public qvtest::TraceRecorder
{
public:
    void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved) override
    {
        if (std::string(text).find("<-- Dtor UaSubscription") == std::string::npos)
            return;
        LateGate& g = lateGate();
        std::unique_lock<std::mutex> lock(g.mutex);
        // Deletions before a handler is held are of no interest, and once gone is set the window
        // has been used. Either way the trace line passes without waiting.
        if (!g.held || g.gone)
            return;
        LibT::setTraceActive(false);
        // Set before go and under the same lock. The handler cannot continue until this thread
        // starts waiting and so releases the mutex, hence whatever it calls afterwards finds gone
        // set and is counted as late.
        g.gone = true;
        g.go = true;
        g.changed.notify_all();
        g.changed.wait_for(lock, std::chrono::seconds(10), [&] { return g.done; });
        (void)level;
        (void)reserved;
    }
};

// Every subscription callback, and those made after the object's deletion.
class LateCalls : public UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override { call(); }
    void keepAlive(OpcUa_UInt32) override { call(); }
    void notificationsMissing(OpcUa_UInt32, OpcUa_UInt32, OpcUa_UInt32) override { call(); }
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override { call(); }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override { call(); }

    // Atomic because the callbacks run on other threads than the one that reads the totals.
    std::atomic<int> calls{0};
    std::atomic<int> late{0};

private:
    void call()
    {
        ++calls;
        // The flag gone is guarded by the gate's mutex, so it is read under it. No hook holds that
        // mutex while a callback runs, so taking it here cannot deadlock with the gate.
        std::lock_guard<std::mutex> lock(lateGate().mutex);
        if (lateGate().gone)
            ++late;
    }
};

// A data message of subscription `id` with one notification of the given type.
uafake::Answer notificationAnswer(OpcUa_UInt32 id, OpcUa_UInt32 typeId)
{
    auto* r = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
    r->SubscriptionId = id;
    r->NoOfAvailableSequenceNumbers = 1;
    r->AvailableSequenceNumbers = static_cast<OpcUa_UInt32*>(OpcUa_Memory_Alloc(sizeof(OpcUa_UInt32)));
    r->AvailableSequenceNumbers[0] = 1;
    OpcUa_NotificationMessage& message = r->NotificationMessage;
    message.SequenceNumber = 1;
    message.NoOfNotificationData = 1;
    message.NotificationData = static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    // The array element is raw memory, so it is initialized before a body is attached.
    // CreateExtension then allocates a body of the given type, ties it to the extension object and
    // returns it through body; the message owns it from then on.
    OpcUa_ExtensionObject_Initialize(&message.NotificationData[0]);
    void* body = nullptr;
    if (typeId == OpcUaId_DataChangeNotification) {
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType,
                                               &message.NotificationData[0], &body);
        auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
        data->NoOfMonitoredItems = 1;
        data->MonitoredItems = static_cast<OpcUa_MonitoredItemNotification*>(
            OpcUa_Memory_Alloc(sizeof(OpcUa_MonitoredItemNotification)));
        OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[0]);
        data->MonitoredItems[0].Value.Value.Datatype = OpcUa_Types_Int32;
    } else if (typeId == OpcUaId_EventNotificationList) {
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_EventNotificationList_EncodeableType,
                                               &message.NotificationData[0], &body);
        auto* events = static_cast<OpcUa_EventNotificationList*>(body);
        events->NoOfEvents = 1;
        events->Events = static_cast<OpcUa_EventFieldList*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EventFieldList)));
        OpcUa_EventFieldList_Initialize(&events->Events[0]);
    } else {
        // Any type id other than data change and event list ends up here, as a status change with
        // BadTimeout.
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_StatusChangeNotification_EncodeableType,
                                               &message.NotificationData[0], &body);
        static_cast<OpcUa_StatusChangeNotification*>(body)->Status = OpcUa_BadTimeout;
    }
    return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, r);
}

enum class Deleter { DeleteSubscription, Disconnect, SessionEnd };

struct LateRow
{
    const char* name;
    OpcUa_UInt32 notification;
    Deleter deleter;
};

void PrintTo(const LateRow& row, std::ostream* os)
{
    *os << row.name;
}

// Data changes are tried on all three ways of deletion. Events and status changes are tried at
// disconnect only, to cover the other callbacks a handler could reach.
const LateRow kLateRows[] = {
    {"DataChangeAtDeleteSubscription", OpcUaId_DataChangeNotification, Deleter::DeleteSubscription},
    {"DataChangeAtDisconnect", OpcUaId_DataChangeNotification, Deleter::Disconnect},
    {"EventAtDisconnect", OpcUaId_EventNotificationList, Deleter::Disconnect},
    {"StatusChangeAtDisconnect", OpcUaId_StatusChangeNotification, Deleter::Disconnect},
    {"DataChangeAtTheSessionsEnd", OpcUaId_DataChangeNotification, Deleter::SessionEnd},
};

class NoLateCallback : public SessionLifeTest, public ::testing::WithParamInterface<LateRow>
{
protected:
    void SetUp() override
    {
        // The base comes first and creates the session. The gate is cleared before the hook is
        // installed, so the hook cannot meet flags left by an earlier test.
        SessionLifeTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(lateGate().mutex);
            lateGate().reset();
        }
        setPublishHandlerHook(&lateHook);
    }
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(lateGate().mutex);
            // Must come before the base's TearDown: its disconnect deletes the subscription, and a
            // handler still held at the gate, for instance after a failed assertion, would hold it
            // up.
            lateGate().go = true; // nothing stays held
            lateGate().changed.notify_all();
        }
        // In the SessionEnd case the test has already deleted the session and set d to null, so
        // the base's TearDown would use null pointers. The steps that do not need a session are
        // done here instead.
        if (m_session != nullptr) {
            SessionLifeTest::TearDown();
        } else {
            UaClock::setCurrent(nullptr);
            EXPECT_EQ(uafake::liveChannels(), 0u);
            uafake::reset();
        }
        // Capture ends before m_watch is destroyed, and the hook is removed after the session has
        // gone, when none of its handlers should need it any more.
        qvtest::stopTraceCapture();
        setPublishHandlerHook(nullptr);
        std::lock_guard<std::mutex> lock(lateGate().mutex);
        lateGate().reset();
    }

    DeletionWatch m_watch;
    LateCalls m_calls;
};

TEST_P(NoLateCallback, AHandlerHeldBeforeItEntersCallsNothingOnceTheObjectIsDeleted)
{
    const LateRow& row = GetParam();
    const OpcUa_UInt32 id = 5;
    auto* created = uafake::create<OpcUa_CreateSubscriptionResponse>(&OpcUa_CreateSubscriptionResponse_EncodeableType);
    created->SubscriptionId = id;
    created->RevisedPublishingInterval = 100.0;
    created->RevisedLifetimeCount = 300;
    created->RevisedMaxKeepAliveCount = 10;
    uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_CreateSubscriptionResponse_EncodeableType, created));
    // The first Publish gets the message; the others stay out until the channel goes.
    uafake::push(&OpcUa_PublishRequest_EncodeableType, notificationAnswer(id, row.notification));
    uafake::respond(&OpcUa_PublishRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::none(OpcUa_BadTimeout).hold(); });
    {
        std::lock_guard<std::mutex> lock(lateGate().mutex);
        // Armed before the subscription exists, since its first Publish can be answered as soon as
        // createSubscription has sent it. Setting the id afterwards could miss the one message the
        // test depends on.
        lateGate().subscriptionId = id;
    }
    ASSERT_EQ(connect(), OpcUa_Good);
    qvtest::startTraceCapture(m_watch);
    ServiceSettings settings;
    SubscriptionSettings subscriptionSettings;
    UaSubscription* subscription = nullptr;
    ASSERT_EQ(m_session->createSubscription(settings, &m_calls, 1, subscriptionSettings, OpcUa_True, &subscription),
              OpcUa_Good);
    {
        std::unique_lock<std::mutex> lock(lateGate().mutex);
        // Makes sure the handler is really at the gate before the deletion starts. If it never
        // gets there the assertion ends the test at this point, and the lock is released on return
        // so that TearDown can open the gate.
        ASSERT_TRUE(lateGate().changed.wait_for(lock, std::chrono::seconds(10), [] { return lateGate().held; }))
            << "the message's handler did not reach its subscription";
    }

    switch (row.deleter) {
    case Deleter::DeleteSubscription:
        m_session->deleteSubscription(settings, &subscription, 100);
        break;
    case Deleter::Disconnect:
        EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
        break;
    case Deleter::SessionEnd:
        // The last reference goes without a disconnect.
        m_session.reset();
        d->release();
        d = nullptr;
        break;
    }
    {
        std::lock_guard<std::mutex> lock(lateGate().mutex);
        // These two checks give the zeros below their meaning. Without a traced deletion and a
        // finished handler, no callback would be counted simply because the window was never
        // entered.
        EXPECT_TRUE(lateGate().gone) << "the held handler was not let go at the deletion";
        EXPECT_TRUE(lateGate().done) << "the held handler did not end";
    }
    EXPECT_EQ(m_calls.late.load(), 0) << "a callback after the subscription's object was deleted";
    // Stricter than the check before it: the handler was stopped before it entered the
    // subscription, so not even an early callback may have happened.
    EXPECT_EQ(m_calls.calls.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, NoLateCallback, ::testing::ValuesIn(kLateRows),
                         [](const ::testing::TestParamInfo<LateRow>& info) { return std::string(info.param.name); });

// Holds the first status report until let go.
class HeldReport : public UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status) override
    {
        // The lock is given up while waiting, so the test can read reported during the held
        // report. A reported value other than Good is also the sign that the callback was entered.
        // Returned is set under the lock again, just before the callback ends.
        std::unique_lock<std::mutex> lock(mutex);
        reported = status.statusCode();
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return go; });
        returned = true;
        changed.notify_all();
    }
    void keepAlive(OpcUa_UInt32) override {}
    void notificationsMissing(OpcUa_UInt32, OpcUa_UInt32, OpcUa_UInt32) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    std::mutex mutex;
    std::condition_variable changed;
    OpcUa_StatusCode reported = OpcUa_Good;
    bool go = false;
    bool returned = false;
};

// The server no longer knows the subscription: the report of its give-up counts
// as one of its calls, so deleting its object meanwhile waits for the report and
// leaves the deletion to a pool thread, after the report returned.
TEST_F(SessionLifeTest, ADeletionDuringTheReportOfAGiveUpWaitsForIt)
{
    const OpcUa_UInt32 id = 6;
    auto* created = uafake::create<OpcUa_CreateSubscriptionResponse>(&OpcUa_CreateSubscriptionResponse_EncodeableType);
    created->SubscriptionId = id;
    created->RevisedPublishingInterval = 100.0;
    created->RevisedLifetimeCount = 300;
    created->RevisedMaxKeepAliveCount = 10;
    uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_CreateSubscriptionResponse_EncodeableType, created));
    // The fault says that the session has no subscription but names none. The per-subscription
    // result comes from the SetPublishingMode answer below, and its BadSubscriptionIdInvalid is
    // the code that reaches the callback.
    uafake::push(&OpcUa_PublishRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadNoSubscription));
    uafake::respond(&OpcUa_PublishRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::none(OpcUa_BadTimeout).hold(); });
    uafake::respond(&OpcUa_SetPublishingModeRequest_EncodeableType, [](const uafake::Request&) {
        auto* r = uafake::create<OpcUa_SetPublishingModeResponse>(&OpcUa_SetPublishingModeResponse_EncodeableType);
        r->NoOfResults = 1;
        r->Results = static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StatusCode)));
        r->Results[0] = OpcUa_BadSubscriptionIdInvalid;
        return uafake::Answer::response(&OpcUa_SetPublishingModeResponse_EncodeableType, r);
    });
    ASSERT_EQ(connect(), OpcUa_Good);
    HeldReport report;
    ServiceSettings settings;
    SubscriptionSettings subscriptionSettings;
    UaSubscription* subscription = nullptr;
    ASSERT_EQ(m_session->createSubscription(settings, &report, 1, subscriptionSettings, OpcUa_True, &subscription),
              OpcUa_Good);
    {
        std::unique_lock<std::mutex> lock(report.mutex);
        ASSERT_TRUE(report.changed.wait_for(lock, std::chrono::seconds(10),
                                            [&] { return report.reported != OpcUa_Good; }));
    }
    EXPECT_EQ(report.reported, OpcUa_BadSubscriptionIdInvalid);
    // The report is still held here, as go is false, so the deletion cannot finish within the
    // call. It returns the asynchronous code, and the caller's pointer is nulled all the same: the
    // application must not use the object again.
    EXPECT_EQ(m_session->deleteSubscription(settings, &subscription, 100).statusCode(),
              OpcUa_GoodCompletesAsynchronously);
    EXPECT_EQ(subscription, nullptr);
    // The pool thread deletes the object once the report returned.
    std::unique_lock<std::mutex> lock(report.mutex);
    // Set under the lock, like each flag the callback waits on, so the wake-up cannot fall between
    // its check and its sleep. The wait below then releases the lock for the callback to finish.
    report.go = true;
    report.changed.notify_all();
    EXPECT_TRUE(report.changed.wait_for(lock, std::chrono::seconds(10), [&] { return report.returned; }));
}

// A server that no longer answers: disconnect waits a little for the calls in
// progress, then closes the channel, which ends them, and sends no CloseSession.
TEST_F(SessionLifeTest, DisconnectFromAServerThatDoesNotAnswerClosesTheChannelAndEndsTheCalls)
{
    struct Case
    {
        const char* waiting;
        bool watchdog; // the session thread's read, else an application's Write
    };
    for (const Case& c : {Case{"the watchdog read", true}, Case{"an application's write", false}}) {
        SCOPED_TRACE(c.waiting);
        // In the watchdog case a read comes soon and is the call that hangs. In the other case the
        // reads are put far off, so the application's write is the only call in progress.
        m_info.WatchdogTime = c.watchdog ? 1000 : 1000000;
        if (c.watchdog)
            watchdogAnswers({[] { return stateAnswer(OpcUa_Types_Int32, 0).hold(); }});
        else
            uafake::push(&OpcUa_WriteRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadNothingToDo).hold());
        ASSERT_EQ(connect(), OpcUa_Good);
        OpcUa_StatusCode written = OpcUa_Good;
        std::thread writer;
        if (!c.watchdog) {
            // The write blocks until it is answered or its channel closes, so it needs a thread of
            // its own while the test thread disconnects.
            writer = std::thread([&] {
                ServiceSettings settings;
                UaWriteValues values;
                values.create(1);
                UaStatusCodeArray results;
                UaDiagnosticInfos diagnostics;
                written = m_session->write(settings, values, results, diagnostics).statusCode();
            });
        }
        // Disconnecting before the request has reached the fake would test an idle session. From
        // here on exactly the situation in question exists: a call in progress that gets no
        // answer.
        ASSERT_TRUE(uafake::waitForHeld(1));
        // Taken anew in each round, as the session of the first round is connected again in the
        // second. Equality later shows that this disconnect sent no CloseSession.
        const size_t closes = requests(OpcUa_CloseSessionRequest_EncodeableType);
        const OpcUa_Int64 start = m_clock.ms();
        ServiceSettings settings;
        EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
        EXPECT_LT(m_clock.ms() - start, 2000);
        // The join comes before written is read, which makes the read well-defined. It also shows
        // that the write ended, since the thread cannot finish while the call still waits.
        if (writer.joinable())
            writer.join();
        if (!c.watchdog) {
            EXPECT_EQ(written, OpcUa_BadDisconnect);
        }
        EXPECT_EQ(requests(OpcUa_CloseSessionRequest_EncodeableType), closes);
        EXPECT_FALSE(d->isRunning());
        EXPECT_FALSE(m_session->isConnected());
        uafake::release();
    }
}

TEST_F(SessionLifeTest, AFailingChannelDisconnectReplacesTheChannel)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    uafake::failNextDisconnect(OpcUa_BadInternalError);
    ServiceSettings settings;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    // One live channel, not two: the one whose disconnect failed was destroyed when the new one
    // took its place.
    EXPECT_EQ(uafake::liveChannels(), 1u);
    // The old channel, still open in the fake, would refuse a second Connect.
    ASSERT_EQ(connect(), OpcUa_Good);
    // BadInvalidState is harmless: the channel stays.
    const OpcUa_Channel kept = d->calls().hChannel;
    uafake::failNextDisconnect(OpcUa_BadInvalidState);
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    EXPECT_EQ(d->calls().hChannel, kept);
}

// Calls disconnect from inside the status callback, which after beginConnect runs on the session's
// own thread. That thread would have to wait for itself, so the call has to be refused instead of
// hanging.
class StatusDisconnecter : public Recorder
{
public:
    void connectionStatusChanged(OpcUa_UInt32 id, UaClient::ServerStatus status) override
    {
        if (status == UaClient::Connected && session != nullptr) {
            ServiceSettings settings;
            ownThreadResult = session->disconnect(settings, OpcUa_True).statusCode();
        }
        // Reported to the base last. When waitForStatuses returns in the test, ownThreadResult has
        // therefore been written.
        Recorder::connectionStatusChanged(id, status);
    }
    UaSession* session = nullptr;
    OpcUa_StatusCode ownThreadResult = OpcUa_Good;
};

TEST_F(SessionLifeTest, DisconnectOnTheSessionThreadIsRefused)
{
    StatusDisconnecter callback;
    callback.session = m_session.get();
    ASSERT_EQ(m_session->beginConnect(kUrl, m_info, m_security, &callback), OpcUa_Good);
    ASSERT_TRUE(callback.waitForStatuses(1));
    EXPECT_EQ(callback.ownThreadResult, OpcUa_BadInvalidState);
    EXPECT_TRUE(m_session->isConnected());
    ServiceSettings settings;
    callback.session = nullptr;
    // Done here and not left to TearDown, because callback is a local object and would already be
    // destroyed when TearDown's disconnect reports its status.
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
}

TEST_F(SessionLifeTest, ARenewedTokenRevisesTheChannelLifetime)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    // Makes sure 777 is not the value from the start, otherwise the check at the end would pass
    // without the renewal having any effect.
    ASSERT_NE(m_session->revisedSecureChannelLifetime(), 777u);
    uafake::renew(d->calls().hChannel, 777);
    // Polls because the renewal may be handled on another thread: at most 2500 times 2 ms, about
    // five seconds, and the check below decides.
    for (int i = 0; i < 2500 && m_session->revisedSecureChannelLifetime() != 777u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(m_session->revisedSecureChannelLifetime(), 777u);
}

// A server that does not answer CloseSession: the disconnect the user asked for is done,
// and its line is a warning, not an error.
TEST_F(SessionLifeTest, AnUnansweredCloseSessionIsAWarning)
{
    ASSERT_EQ(connect(), OpcUa_Good);
    uafake::respond(&OpcUa_CloseSessionRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::none(OpcUa_BadTimeout); });
    qvtest::TraceRecorder hook;
    UaTrace::setBufferedTrace(OpcUa_False, UaTrace::Data);
    UaTrace::setTraceHook(&hook);
    UaTrace::setHookOnly(OpcUa_True);
    // Tracing is switched on after connect, so the hook gets the lines of the disconnect alone.
    // Lines go unbuffered and to the hook only, which makes them available as soon as the call
    // returns.
    LibT::setTraceActive(true);
    ServiceSettings settings;
    settings.callTimeout = 200;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    // Tracing stops before the hook is removed, and the hook is removed before the local object
    // behind it goes out of scope.
    LibT::setTraceActive(false);
    UaTrace::setTraceHook(nullptr);
    UaTrace::setHookOnly(OpcUa_False);
    const std::string line = "UaSession::disconnect - no answer to OpcUa_ClientApi_CloseSession";
    ASSERT_TRUE(hook.contains(line));
    EXPECT_EQ(hook.levelOf(line), OpcUa_Int32(UaTrace::Warning));
}

// ---- the parameter dump ---------------------------------------------------------------

TEST_F(SessionLifeTest, TheDataDumpHasNoSecretsAndNoLineForAnUnknownMode)
{
    qvtest::TraceRecorder hook;
    UaTrace::setBufferedTrace(OpcUa_False, UaTrace::Data);
    UaTrace::setTraceHook(&hook);
    UaTrace::setHookOnly(OpcUa_True);
    LibT::setTraceActive(true);
    m_security.setUserPasswordUserIdentity("operator", "secret-pw");
    // A number outside the values of the enumeration. The dump has no name for it and must leave
    // the line out.
    m_security.messageSecurityMode = static_cast<OpcUa_MessageSecurityMode>(7);
    // Called directly on the private part, as the parameters are dumped when the session is
    // initialized; no connection is needed for it.
    EXPECT_EQ(d->initSession(kUrl, m_info, m_security, &m_recorder, m_session.get()), OpcUa_Good);
    LibT::setTraceActive(false);
    UaTrace::setTraceHook(nullptr);
    UaTrace::setHookOnly(OpcUa_False);

    // Guards against an empty dump: the checks for absent text would also pass if nothing had been
    // traced at all.
    bool sawPolicy = false;
    for (const qvtest::TraceRecorder::Line& line : hook.lines()) {
        EXPECT_EQ(line.text.find("secret-pw"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("SessageSecurityMode"), std::string::npos) << line.text;
        sawPolicy = sawPolicy || line.text.find("SecurityPolicy: http://opcfoundation.org/UA/SecurityPolicy#None") !=
                                     std::string::npos;
    }
    EXPECT_TRUE(sawPolicy);
}

// A Publish handler sends the next Publish itself, with the monitor held in its
// sleep; a send failing there is left to the monitor, which reports it once.
TEST_F(SessionLifeTest, APublishHandlerSendsTheNextOneAndLeavesAFailureToTheMonitor)
{
    // A response with a sequence number and no notification data is a keep-alive, so its handler
    // has nothing to deliver and goes on to top up the outstanding requests.
    auto keepAlive = [](OpcUa_UInt32 sequence) {
        auto* r = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
        r->SubscriptionId = 9;
        r->NotificationMessage.SequenceNumber = sequence;
        return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, r);
    };
    // The script fixes the fate of each Publish: the first is answered at once, the second stays
    // outstanding, and from the third on the transport refuses them. The third is the one the
    // first one's handler sends.
    uafake::push(&OpcUa_PublishRequest_EncodeableType, keepAlive(1));
    uafake::push(&OpcUa_PublishRequest_EncodeableType, keepAlive(1).hold());
    uafake::respond(&OpcUa_PublishRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::transport(OpcUa_BadConnectionClosed); });
    ASSERT_EQ(connect(), OpcUa_Good);
    m_clock.pause();
    for (int i = 0; i < 2500 && m_clock.held() == 0; ++i) // the monitor reaches its sleep
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (m_clock.held() != 1) {
        m_clock.resume(); // a held clock would hold the disconnect
        FAIL() << "the monitor did not reach its sleep";
    }
    {
        UaMutexGuard guard(&d->mutex()); // no wake: only the handler may act
        // There is no subscription object behind the count; it and the set point are set by hand
        // so that two requests count as wanted. The monitor is asleep on the paused clock and does
        // not see the change.
        d->publish().subscriptionCount = 1;
        d->publish().setPoint = 2;
    }
    d->sendPublishRequests(false, true);
    // The answered one's handler topped up: one held, one refused by the transport,
    // and the handler is done (the first one's own counts look the same).
    bool settled = false;
    for (int i = 0; i < 1000 && !settled; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (requests(OpcUa_PublishRequest_EncodeableType) < 3)
            continue;
        settled = d->publish().requestCounts() == std::make_pair(1u, 1u);
    }
    EXPECT_TRUE(settled);
    // Exactly three while the monitor is held: two from the call above and one from the handler. A
    // fourth would mean that the handler had repeated its failed send, and a further status that
    // it had reported the failure itself.
    EXPECT_EQ(requests(OpcUa_PublishRequest_EncodeableType), 3u);
    EXPECT_EQ(m_recorder.statuses(), Statuses({UaClient::Connected}));
    m_clock.resume(); // also when the above failed: a held clock would hold the disconnect
    ASSERT_TRUE(m_recorder.waitForStatuses(2));
    EXPECT_EQ(m_recorder.statuses()[1], UaClient::ConnectionErrorApiReconnect);
    EXPECT_GE(requests(OpcUa_PublishRequest_EncodeableType), 4u);
    uafake::release();
}

// A failed Publish and a lost channel are the first signs of a lost server: the
// watchdog reads at once instead of at its next turn, 5 s away, so the application
// hears of the loss then.
TEST_F(SessionLifeTest, AFailedPublishOrALostChannelHasTheWatchdogLookAtOnce)
{
    for (const bool channel : {false, true}) {
        SCOPED_TRACE(channel ? "lost channel" : "failed Publish");
        // Each round needs a fresh session, so the fixture is taken down and set up again by hand;
        // the first TearDown undoes the SetUp GoogleTest has already made.
        TearDown();
        SetUp();
        uafake::respond(&OpcUa_PublishRequest_EncodeableType, [](const uafake::Request&) {
            return uafake::Answer::fault(OpcUa_BadCommunicationError);
        });
        watchdogAnswers({[] { return uafake::Answer::transport(OpcUa_BadTimeout); }});
        ASSERT_EQ(connect(), OpcUa_Good);
        const OpcUa_Int64 connected = m_clock.ms();
        // The recorder and the recorded read times are members that SetUp does not clear, so in
        // the second round they still hold the first one's entries. These sizes mark where the new
        // entries begin.
        const std::size_t reported = m_recorder.statuses().size();
        const std::size_t read = watchdogTimes().size();
        if (channel) {
            // Plays the stack telling the session that its channel is gone, by calling the
            // session's own channel callback with d as its context.
            UaSession_ChannelConnectionStateChanged(nullptr, d, OpcUa_Channel_Event_Disconnected, OpcUa_BadConnectionClosed,
                                                    nullptr);
        } else {
            UaMutexGuard guard(&d->mutex());
            // One counted subscription makes the monitor want Publish requests outstanding. The
            // first it sends gets the scripted fault, which is the sign of trouble this round is
            // about.
            d->publish().subscriptionCount = 1;
            d->calculateSetPointPublishCount(false);
        }
        // Called after the guard's block, so the woken monitor finds the mutex free. On the
        // virtual clock the wake lets it act on the new state before its next deadline.
        d->wakeMonitor();
        ASSERT_TRUE(m_recorder.waitForStatuses(reported + 1));
        EXPECT_EQ(m_recorder.statuses()[reported], channel ? UaClient::ConnectionErrorApiReconnect
                                                           : UaClient::ConnectionWarningWatchdogTimeout);
        // The next regular read would come 5000 virtual milliseconds after connecting, so a report
        // within 1000 must have come from an early look. The same index is valid for statuses and
        // times, as each report fills both.
        EXPECT_LT(m_recorder.statusTimes()[reported] - connected, 1000);
        if (!channel) {
            ASSERT_GT(watchdogTimes().size(), read);
            EXPECT_LT(watchdogTimes()[read] - connected, 1000);
        }
    }
}

// On the real clock the monitor sleeps until its next deadline, the watchdog 5 s
// away here, yet acts at once on a new publish set point and on disconnect.
TEST_F(SessionLifeTest, OnTheRealClockTheMonitorActsAtOnceOnANewSetPointAndOnDisconnect)
{
    // Takes back the virtual clock that SetUp installed. It has to happen before connect, so that
    // the session thread uses real time from the start.
    UaClock::setCurrent(nullptr);
    uafake::respond(&OpcUa_PublishRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::none(OpcUa_BadTimeout); });
    ASSERT_EQ(connect(), OpcUa_Good);
    // Gives the monitor time to fall asleep. If it were still busy, it would notice the new set
    // point in passing and the wake-up would not be tested.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the monitor waits
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        // Milliseconds divided by 1000.0 keep the fraction: 1500 ms become 1.5. Both time limits
        // below count from the same start, so the second includes the time spent on the first.
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                   .count() / 1000.0;
    };
    {
        UaMutexGuard guard(&d->mutex());
        d->publish().subscriptionCount = 1;
        // No wakeMonitor() follows here, so computing the set point has to wake the monitor on its
        // own. Were it to sleep on to the watchdog's deadline, the two requests would come after
        // about five seconds and exceed the limit of two.
        d->calculateSetPointPublishCount(false);
    }
    // One subscription keeps two outstanding.
    while (requests(OpcUa_PublishRequest_EncodeableType) < 2 && seconds() < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(requests(OpcUa_PublishRequest_EncodeableType), 2u);
    EXPECT_LT(seconds(), 2.0);
    {
        // The count was raised by hand without a subscription object, so it is taken back by hand
        // before the disconnect.
        UaMutexGuard guard(&d->mutex());
        d->publish().subscriptionCount = 0;
    }
    ServiceSettings settings;
    EXPECT_EQ(m_session->disconnect(settings, OpcUa_True), OpcUa_Good);
    EXPECT_LT(seconds(), 4.0); // the unanswered Publish is waited for 1 s
}

} // namespace
