// The TCP comm driver under the real component manager and gateway client: connects over
// loopback to the gateway simulator and to plain test sockets, its begin and end rules, the
// pending-connect table, send, receive and close with their readiness watches, its setting,
// and its wake-up pair.
#include "CmpZaDezezuCommDrvTcp.h"
#include "CommDrvTcpInternal.h"
#include "CommDrvFixture.h"
#include "GatewayRoundTrip.h"

#include "ctlsim/Gateway.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<RTS_UI8>;

// The record's pUser must point to a std::atomic<int> that is still alive when the completion
// fires; begin() stores the caller's counter there.
void countCompletion(ASYNCRESULT *pAsync)
{
    static_cast<std::atomic<int> *>(pAsync->pUser)->fetch_add(1);
}

// The scripted host lookup: records each name and answers its result.
std::atomic<int> g_lookups{0};
// A test may change this before it begins a connect; SetUp puts it back to ERR_NO_OBJECT, so one
// test's choice does not reach the next.
std::atomic<RTS_RESULT> g_lookupResult{ERR_NO_OBJECT};
RTS_RESULT scriptedLookup(char *, SOCK_HOSTENT *)
{
    g_lookups.fetch_add(1);
    return g_lookupResult.load();
}

// A lookup that hangs until the test lets it go, without any cancellation point in between,
// as a host lookup can outlast the driver's stop.
std::atomic<bool> g_holdLookup{false};
// Raised inside the lookup just before it returns, so a count of 1 does not yet mean that the
// resolver's thread has ended; the test checks the thread's name for that.
std::atomic<int> g_lookupsReturned{0};
RTS_RESULT hangingLookup(char *, SOCK_HOSTENT *)
{
    g_lookups.fetch_add(1);
    while (g_holdLookup.load())
        std::this_thread::yield();
    g_lookupsReturned.fetch_add(1);
    return ERR_NO_OBJECT;
}

// Threads of this process by name (the kernel keeps 15 characters of it).
int threadsNamed(const std::string &name)
{
    int n = 0;
    // A thread may end between the directory listing and the open. The getline then fails and
    // leaves text empty, which equals no thread name asked for here.
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string text;
        std::getline(comm, text);
        // The whole string is compared, so callers must pass the name already cut to 15
        // characters: "ZaDezezuCommDrvTcp" has 18 and is looked for as "ZaDezezuCommDrv".
        n += text == name;
    }
    return n;
}

// Has the signature CommDrvTcpSetTaskCreate takes and reports the failure both ways, through
// pResult and through the invalid handle. It writes pResult unchecked, so the caller must pass
// one.
RTS_HANDLE failingTaskCreate(const char *, const char *, PFSYS_TASK_FUNCTION, void *, RTS_UI32, RTS_UI32, RTS_UI32,
                             PFSYS_TASK_EXCEPTIONHANDLER, RTS_RESULT *pResult)
{
    *pResult = ERR_FAILED;
    return RTS_INVALID_HANDLE;
}

// A loopback listener whose accepted ends the test holds.
struct Listener
{
    int fd = -1;
    RTS_UI16 port = 0;
    Listener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is still 0 here, so the kernel picks a free port; getsockname below reads back
        // which one, and the tests connect to that.
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        // The kernel completes loopback handshakes for queued connections before anyone calls
        // accept. Tests can therefore finish a connect first and accept later, or never, as long
        // as the backlog has room.
        EXPECT_EQ(listen(fd, 32), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
    }
    // Closes the listening socket alone; descriptors returned by accept() belong to the test,
    // which closes them itself.
    ~Listener() { close(fd); }
    // Blocks until a connection is queued, so call it after a connect has succeeded. The :: is
    // needed because this member hides the system call's name.
    int accept() { return ::accept(fd, nullptr, nullptr); }
};

// A parameter list together with the storage it points into. The rows hold the addresses of this
// object's own address and port members, so a copied or moved object would still point into the
// old one; keep it where it was built.
struct Params
{
    std::string address;
    RTS_UI16 port = 0;
    RTS_UI32 addressType = PT_STRING, portType = PT_UINT16;
    std::vector<PARAMETER> rows;
    PARAMLIST list{};
    Params(std::string a, RTS_UI16 p) : address(std::move(a)), port(p)
    {
        rows = {{0, addressType, address.data()}, {1, portType, &port}};
        list = {2, rows.data()};
    }
};

// Base of the driver tests: replaces the host lookup with the scripted one and offers connect
// helpers that work on the driver's interface directly, without the gateway client.
class CommDrvTcp : public zdtest::CommDrvFixture
{
protected:
    CommDrvTcp() : CommDrvFixture("CmpZaDezezuCommDrvTcp", CmpZaDezezuCommDrvTcp__Entry) {}

    // The lookup counters and the hook are process-wide, so they are set anew for each test. The
    // driver is not started here: tests call start() themselves, some with a configuration file.
    void SetUp() override
    {
        g_lookups = 0;
        g_lookupResult = ERR_NO_OBJECT;
        CommDrvTcpSetHostLookup(scriptedLookup);
    }

    // The base teardown goes first, so that the leak check at the end also sees what is logged
    // during it. Both hooks are then reset, because a test may have left its own lookup or the
    // failing task creation installed.
    void TearDown() override
    {
        CommDrvFixture::TearDown();
        CommDrvTcpSetHostLookup(nullptr);
        CommDrvTcpSetTaskCreate(nullptr);
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }

    // Cycles with real pauses, for the resolver tasks, the thread and the peer.
    template <typename Pred>
    bool cycleUntil(Pred done, int maxMs = 5000)
    {
        // maxMs counts rounds of one cycle and a pause of 1 ms, so the real time limit is somewhat
        // longer than 5 s by default. The condition is tested before the first cycle; if it
        // already holds, no cycle runs.
        for (int i = 0; i < maxMs && !done(); ++i) {
            commCycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Unlike cycleUntil it runs no comm cycle, so the condition can come true just through other
    // threads, the kernel or what the condition itself calls. Tests use it to watch work that must
    // happen without a cycle.
    static bool waitFor(const std::function<bool()> &done, int maxMs = 5000)
    {
        for (int i = 0; i < maxMs && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }

    // Begins a connect on the driver itself with a counting record.
    RTS_RESULT begin(Params &p, ASYNCRESULT &rec, std::atomic<int> &done)
    {
        // Clears whatever an earlier use of the record left, such as its request id and event,
        // before the driver fills it in.
        rec = ASYNCRESULT{};
        rec.pUser = &done;
        rec.pfCallback = countCompletion;
        // Begin demands a handle argument, but the tests take the connection's handle from
        // pfEndConnect, so this one is dropped.
        RTS_HANDLE unused = RTS_INVALID_HANDLE;
        return itf.pfBeginConnect(&p.list, &unused, &rec);
    }

    // A whole connect on the driver: the End's result and the handle.
    RTS_RESULT connect(const std::string &address, RTS_UI16 port, RTS_HANDLE *ph)
    {
        Params p(address, port);
        ASYNCRESULT rec;
        std::atomic<int> done{0};
        RTS_RESULT r = begin(p, rec, done);
        // Anything but ERR_PENDING means that no connect was started, so there is nothing to wait
        // for or to end.
        if (r != ERR_PENDING)
            return r;
        // Completion needs comm cycles, so waiting without them would time out. 0xDEAD marks that
        // timeout and keeps it apart from a result of the driver.
        if (!cycleUntil([&] { return done.load() > 0; }))
            return 0xDEAD;
        return itf.pfEndConnect(&rec, ph);
    }

};

TEST_F(CommDrvTcp, RegistersAsTcpIpWithItsGuidAndTwoParameters)
{
    ASSERT_EQ(start(), ERR_OK);
    EXPECT_EQ(std::u16string(info->pwszName), u"TCP/IP");
    RTS_GUID guid{};
    ASSERT_EQ(CMUtlStringToGUID("1a8061b1-cbef-4374-910e-34758a8b914c", &guid), ERR_OK);
    EXPECT_EQ(memcmp(&guid, &info->guid, sizeof guid), 0);
    EXPECT_EQ(info->nMinPingInterval, 5);
    ASSERT_EQ(info->params.nNumParams, 2);
    EXPECT_EQ(std::u16string(info->params.pParam[0].pwszName), u"IP-Address");
    EXPECT_EQ(info->params.pParam[0].dwType, static_cast<RTS_UI32>(PT_STRING));
    EXPECT_STREQ(static_cast<const char *>(info->params.pParam[0].pDefaultValue), "localhost");
    EXPECT_EQ(std::u16string(info->params.pParam[1].pwszName), u"Port");
    // The ids matter as well as the order: Params and the other lists in these tests use 0 for the
    // address and 1 for the port.
    EXPECT_EQ(info->params.pParam[1].dwParamId, 1u);
    EXPECT_EQ(info->params.pParam[1].dwType, static_cast<RTS_UI32>(PT_UINT16));
    EXPECT_EQ(*static_cast<RTS_UI16 *>(info->params.pParam[1].pDefaultValue), 1217);
}

TEST_F(CommDrvTcp, DefaultPortOutOfRangeIsLoggedAndZeroIsTaken)
{
    // 70000 does not fit the 16-bit port, so 1217 is kept and one message logged. 0 fits and is
    // taken as it stands, without a message.
    struct Row
    {
        const char *value;
        RTS_UI16 port;
        size_t logged;
    } rows[] = {{"70000", 1217, 1}, {"0", 0, 0}, {"4000", 4000, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        rtstest::TempDir dir;
        std::string ini = rtstest::IniWriter().section("CmpZaDezezuCommDrvTcp").key("DefaultPort", row.value)
                              .writeTo(dir, "rt.cfg");
        ASSERT_EQ(start(ini.c_str()), ERR_OK);
        EXPECT_EQ(*static_cast<RTS_UI16 *>(info->params.pParam[1].pDefaultValue), row.port);
        EXPECT_EQ(log.count("Invalid port <port>1217</port> in config file. Using default port"), row.logged);
        // The next row needs a fresh start with its own configuration file, and an emptied log so
        // that its message count begins at 0.
        stopDriver();
        stopCm();
        log.clear();
    }
}

// "localhost" in any case and dotted addresses need no lookup; through the gateway client the
// version exchange, a channel and a request go end to end.
TEST_F(CommDrvTcp, LocalNamesConnectWithoutLookupAndCarryARequestEndToEnd)
{
    ASSERT_EQ(start(), ERR_OK);
    // The handler sends each message back reversed, so {1, 2, 3} must return as {3, 2, 1}; a plain
    // echo somewhere on the way would not pass.
    ctlsim::GatewayTcp gateway([](ctlsim::GatewayServer &s) {
        s.setMessageHandler([](const Bytes &, const Bytes &m) { return Bytes(m.rbegin(), m.rend()); });
    });
    for (const char *address : {"LocalHost", "127.0.0.1"}) {
        SCOPED_TRACE(address);
        std::string text = address;
        RTS_UI16 port = gateway.port();
        // The round trip gets this callable to drive the comm cycle while it waits; the pause
        // leaves time for the gateway's side.
        zdtest::GatewayRoundTrip trip([&] {
            commCycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        ASSERT_EQ(trip.connect(hDriver, {{0, PT_STRING, text.data()}, {1, PT_UINT16, &port}}), ERR_OK);
        ASSERT_EQ(trip.openChannel(), ERR_OK);
        Bytes reply;
        ASSERT_EQ(trip.request({1, 2, 3}, reply), ERR_OK);
        EXPECT_EQ(reply, (Bytes{3, 2, 1}));
        EXPECT_EQ(ZADezezuDisconnectFromGateway(trip.gw), ERR_OK);
    }
    EXPECT_EQ(g_lookups.load(), 0);
    EXPECT_TRUE(gateway.violations().empty());
}

TEST_F(CommDrvTcp, UnresolvableNameCompletesWithTheLookupsResultAndNoSocket)
{
    ASSERT_EQ(start(), ERR_OK);
    g_lookupResult = ERR_NO_OBJECT;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    EXPECT_EQ(connect("gateway.invalid", 1217, &h), static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    EXPECT_EQ(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(g_lookups.load(), 1);
    EXPECT_EQ(CommDrvTcpValidSocketCount(), 0);
}

// A resolver still in its lookup when the driver stops outlives the stop: when the lookup
// returns it touches nothing the stop freed and completes nothing.
TEST_F(CommDrvTcp, ResolverOutlivingTheStopTouchesNothingOfTheDriver)
{
#if defined(__SANITIZE_THREAD__)
    // The outliving resolver ends on a detached thread after the stop: nothing orders its last
    // steps in the task list before the manager's teardown. AddressSanitizer checks this case.
    GTEST_SKIP() << "a detached thread outlives the stop";
#endif
    ASSERT_EQ(start(), ERR_OK);
    // The hold is set before the hanging lookup is installed and the connect begun; otherwise the
    // lookup could return at once and the stop would find no resolver still at work.
    g_holdLookup = true;
    g_lookupsReturned = 0;
    CommDrvTcpSetHostLookup(hangingLookup);
    Params p("gateway.invalid", 1217);
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    ASSERT_EQ(begin(p, rec, done), ERR_PENDING);
    // Makes sure that the resolver is inside the lookup, not merely created, when the driver is
    // stopped.
    ASSERT_TRUE(waitFor([] { return g_lookups.load() == 1; }));
    stopDriver();
    // Released only after stopDriver has returned, so all that the resolver does from here on
    // happens after the stop.
    g_holdLookup = false;
    ASSERT_TRUE(waitFor([] { return g_lookupsReturned.load() == 1; }));
    // The resolver's last steps: its thread (named after the driver) is gone.
    EXPECT_TRUE(waitFor([] { return threadsNamed("ZaDezezuCommDrv") == 0; }));
    EXPECT_EQ(done.load(), 0);
    EXPECT_EQ(log.count("Request not found"), 0u);
}

TEST_F(CommDrvTcp, RefusedConnectFailsAndReleasesItsSlot)
{
    ASSERT_EQ(start(), ERR_OK);
    RTS_UI16 port;
    {
        // Opening and closing a listener yields a port that was free a moment ago and that nobody
        // listens on now, so the connect is refused.
        Listener gone;
        port = gone.port;
    }
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    RTS_RESULT r = connect("127.0.0.1", port, &h);
    EXPECT_NE(r, ERR_OK);
    // A timeout in connect() is also different from ERR_OK; without this check a connect that
    // never completes would pass as refused.
    EXPECT_NE(r, 0xDEAD);
    EXPECT_EQ(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(CommDrvTcpPendingConnects(nullptr), 0);
    EXPECT_EQ(CommDrvTcpValidSocketCount(), 0);
}

TEST_F(CommDrvTcp, BeginRefusesWrongParameterListsAndEndUnknownIds)
{
    ASSERT_EQ(start(), ERR_OK);
    // Holds the same 1217 as the proper port, so the declared type is all that is wrong in the
    // first row.
    RTS_UI32 wide = 1217;
    RTS_UI16 port = 1217;
    char address[] = "127.0.0.1";
    struct Row
    {
        const char *what;
        std::vector<PARAMETER> params;
    } rows[] = {
        {"port as PT_UINT32", {{0, PT_STRING, address}, {1, PT_UINT32, &wide}}},
        {"three parameters", {{0, PT_STRING, address}, {1, PT_UINT16, &port}, {1, PT_UINT16, &port}}},
        {"two strings", {{0, PT_STRING, address}, {1, PT_STRING, address}}},
        {"unknown id", {{0, PT_STRING, address}, {7, PT_UINT16, &port}}},
        {"one parameter", {{0, PT_STRING, address}}},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.what);
        PARAMLIST list{static_cast<RTS_I32>(row.params.size()), row.params.data()};
        ASYNCRESULT rec{};
        RTS_HANDLE h = RTS_INVALID_HANDLE;
        EXPECT_EQ(itf.pfBeginConnect(&list, &h, &rec), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
    // A refused Begin must leave the table as it was, or repeated wrong calls would use up its
    // twenty slots.
    EXPECT_EQ(CommDrvTcpPendingConnects(nullptr), 0);

    ASYNCRESULT unknown{};
    // Every Begin above was refused, so no request id has been handed out and 4711 cannot match a
    // pending connect.
    unknown.ulRequestId = 4711;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    EXPECT_EQ(itf.pfEndConnect(&unknown, &h), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

// Twenty pending connects fill the table; ending one makes room. The first id is 0, and two
// connects that finish in one cycle are signalled in two consecutive cycles, the first first.
TEST_F(CommDrvTcp, PendingTableHoldsTwentyAndSignalsOneCompletionPerCycle)
{
    ASSERT_EQ(start(), ERR_OK);
    Listener listener;
    std::vector<Params> params;
    // Room for all 21 is needed up front: if the vector grew, the elements would move and their
    // rows would point into the old storage.
    params.reserve(21);
    ASYNCRESULT recs[21];
    std::atomic<int> done[21];
    for (int i = 0; i < 20; ++i) {
        params.emplace_back("127.0.0.1", listener.port);
        done[i] = 0;
        ASSERT_EQ(begin(params.back(), recs[i], done[i]), ERR_PENDING) << i;
        EXPECT_EQ(recs[i].ulRequestId, static_cast<RTS_UI32>(i));
        EXPECT_NE(recs[i].hEvent, RTS_INVALID_HANDLE);
    }
    params.emplace_back("127.0.0.1", listener.port);
    done[20] = 0;
    EXPECT_EQ(begin(params.back(), recs[20], done[20]), static_cast<RTS_RESULT>(11));

    int resolved = 0;
    // Waits without a comm cycle, so all twenty names are resolved while no completion has been
    // signalled yet.
    ASSERT_TRUE(waitFor([&] { return CommDrvTcpPendingConnects(&resolved) == 20 && resolved == 20; }));
    commCycle();  // every socket connect starts
    // Gives the loopback handshakes time to finish, so that many connects are ready at once and
    // the limit of one signal per cycle shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int before = 0;
    // Cycle 0 must signal record 0 and leave record 1 alone; cycle 1 must signal record 1 and
    // leave record 2 alone.
    for (int c = 0; c < 2; ++c) {
        commCycle();
        EXPECT_EQ(done[c].load(), 1) << "cycle " << c;
        EXPECT_EQ(done[c + 1].load(), 0) << "cycle " << c;
        before += done[c].load();
    }
    EXPECT_EQ(before, 2);

    RTS_HANDLE h = RTS_INVALID_HANDLE;
    ASSERT_EQ(itf.pfEndConnect(&recs[0], &h), ERR_OK);
    EXPECT_NE(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(itf.pfEndConnect(&recs[0], &h), static_cast<RTS_RESULT>(ERR_PARAMETER)) << "a second End";
    // Record 20 was refused while the table was full and now gets the slot that record 0 gave
    // back. Its id is 20, not 0: ids count on and do not follow the slot.
    EXPECT_EQ(begin(params.back(), recs[20], done[20]), ERR_PENDING);
    EXPECT_EQ(recs[20].ulRequestId, 20u);

    // The rest completes one per cycle and is ended, so nothing stays behind.
    ASSERT_TRUE(cycleUntil([&] {
        for (int i = 1; i < 21; ++i)
            if (done[i].load() == 0)
                return false;
        return true;
    }));
    // Starts at 1 because record 0 was ended above, and a second End would give ERR_PARAMETER.
    for (int i = 1; i < 21; ++i)
        EXPECT_EQ(itf.pfEndConnect(&recs[i], &h), ERR_OK) << i;
    EXPECT_EQ(CommDrvTcpPendingConnects(nullptr), 0);
    for (int i = 0; i < 21; ++i)
        itf.pfClose(reinterpret_cast<RTS_HANDLE>(static_cast<RTS_INTPTR>(i)));  // foreign: nothing happens
}

TEST_F(CommDrvTcp, FailingBeginsGiveBackTheirSlotsAndEvents)
{
    ASSERT_EQ(start(), ERR_OK);
    CommDrvTcpSetTaskCreate(failingTaskCreate);
    Params p("127.0.0.1", 1217);
    // A hundred failures are five times the table's size. A full table answers 11 too, so this
    // loop alone could not show a lost slot; the pending count and the twenty successful begins
    // below do.
    for (int i = 0; i < 100; ++i) {
        ASYNCRESULT rec{};
        std::atomic<int> done{0};
        ASSERT_EQ(begin(p, rec, done), static_cast<RTS_RESULT>(11)) << i;
        EXPECT_EQ(rec.hEvent, RTS_INVALID_HANDLE);
    }
    EXPECT_EQ(CommDrvTcpPendingConnects(nullptr), 0);
    CommDrvTcpSetTaskCreate(nullptr);
    ASYNCRESULT recs[20];
    std::atomic<int> done[20];
    for (int i = 0; i < 20; ++i) {
        done[i] = 0;
        EXPECT_EQ(begin(p, recs[i], done[i]), ERR_PENDING) << i;
    }
}

// Starts each test with one established connection: conn is the driver's handle and peer the
// accepted end, through which the test plays the gateway.
class Connected : public CommDrvTcp
{
protected:
    void SetUp() override
    {
        CommDrvTcp::SetUp();
        ASSERT_EQ(start(), ERR_OK);
        ASSERT_EQ(connect("127.0.0.1", listener.port, &conn), ERR_OK);
        peer = listener.accept();
        ASSERT_GE(peer, 0);
    }
    void TearDown() override
    {
        // A test that closes the peer itself must set it to -1, or this would close a descriptor
        // number that may since belong to something else.
        if (peer >= 0)
            close(peer);
        CommDrvTcp::TearDown();
    }
    // Asks for the watch on writability when write is true, otherwise for the one on readability.
    bool watched(bool write)
    {
        int r = 0, w = 0;
        CommDrvTcpWatched(conn, &r, &w);
        return write ? w != 0 : r != 0;
    }

    Listener listener;
    RTS_HANDLE conn = RTS_INVALID_HANDLE;
    int peer = -1;
};

TEST_F(Connected, PartlyTakenSendReturnsItsSizeAndTheRestFollowsTheWritabilityReport)
{
    // The peer reads nothing yet, so 16 MiB overrun the socket buffers and the send can take only
    // a part.
    std::vector<RTS_UI8> big(16 * 1024 * 1024, 0x5A);
    RTS_UI32 sent = 0;
    ASSERT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{big.data(), static_cast<RTS_UI32>(big.size())}, &sent), ERR_OK);
    ASSERT_GT(sent, 0u);
    ASSERT_LT(sent, big.size());
    EXPECT_TRUE(watched(true));
    // Once nothing more fits: 0 bytes and 0, still watched.
    size_t total = sent;
    // Starts at a value other than 0 so that the loop is entered, and so that the 0 checked
    // afterwards must come from the driver.
    RTS_UI32 more = 77;
    for (int i = 0; i < 1000 && more > 0; ++i) {
        ASSERT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{big.data(), 1024 * 1024}, &more), ERR_OK);
        // The drain thread needs the exact sum: the connection stays open, so a read beyond the
        // last byte sent would block and the join would hang.
        total += more;
    }
    EXPECT_EQ(more, 0u);
    EXPECT_TRUE(watched(true));
    // The peer drains; the thread reports writability and drops the one-shot watch.
    std::thread drain([&] {
        std::vector<char> buf(1 << 16);
        size_t got = 0;
        while (got < total) {
            ssize_t n = read(peer, buf.data(), buf.size());
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
    });
    EXPECT_TRUE(waitFor([&] { return !watched(true); }));
    drain.join();
    // After the join the peer has read everything, so 100 bytes fit in one go.
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{big.data(), 100}, &more), ERR_OK);
    EXPECT_EQ(more, 100u);
}

TEST_F(Connected, ReceiveDeliversWatchesAndAPeerCloseGives257ForGood)
{
    RTS_UI8 buf[64] = {};
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    // A receive that finds nothing is what sets the readability watch checked next.
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_PENDING);
    EXPECT_TRUE(watched(false));
    ASSERT_EQ(write(peer, "abc", 3), 3);
    EXPECT_TRUE(waitFor([&] { return !watched(false); })) << "the readability report ends the watch";
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), pdu.ulCount), "abc");

    close(peer);
    peer = -1;
    // The condition itself calls receive, since the close reaches this end with some delay. The
    // calls after it show that 257 stays, also once the thread has closed the socket.
    EXPECT_TRUE(waitFor([&] { return itf.pfReceive(conn, &pdu, sizeof buf) != ERR_PENDING; }));
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), static_cast<RTS_RESULT>(257));
    EXPECT_TRUE(waitFor([&] { return CommDrvTcpValidSocketCount() == 0; })) << "the thread closes it";
    RTS_UI32 sent = 0;
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{buf, 1}, &sent), static_cast<RTS_RESULT>(257));
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), static_cast<RTS_RESULT>(257));
    // Closing a handle that the driver has already dropped is still ERR_OK, so a client may close
    // after a loss.
    EXPECT_EQ(itf.pfClose(conn), ERR_OK);
}

TEST_F(Connected, ForeignHandlesGive257257And0AndCloseHandsTheSocketToTheThread)
{
    // The peer's descriptor is an open socket of this very process but not one of the driver's. A
    // driver that used the number without looking it up would succeed on it instead of giving 257.
    RTS_HANDLE foreign = reinterpret_cast<RTS_HANDLE>(static_cast<RTS_INTPTR>(peer));
    RTS_UI8 buf[8] = {};
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    RTS_UI32 sent = 99;
    EXPECT_EQ(itf.pfSend(foreign, PROTOCOL_DATA_UNIT{buf, 1}, &sent), static_cast<RTS_RESULT>(257));
    // A refused send leaves the count untouched, so the 99 survives.
    EXPECT_EQ(sent, 99u);
    EXPECT_EQ(itf.pfReceive(foreign, &pdu, sizeof buf), static_cast<RTS_RESULT>(257));
    EXPECT_EQ(itf.pfClose(foreign), ERR_OK);
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{buf, 1}, &sent), ERR_OK) << "the foreign close left ours";

    EXPECT_EQ(itf.pfClose(conn), ERR_OK);
    EXPECT_TRUE(waitFor([&] { return CommDrvTcpValidSocketCount() == 0; }));
    char c;
    // The one byte sent through conn above arrives first; only the read after it returns 0 for the
    // end of the stream.
    EXPECT_EQ(read(peer, &c, 1), 1);
    EXPECT_EQ(read(peer, &c, 1), 0) << "the peer sees the close";
}

TEST_F(CommDrvTcp, AfterAFaultInItsThreadTheOperationsFail)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(faultTask("ZaDezezuCommDrvTcp"), ERR_OK);
    EXPECT_EQ(log.count("*EXCEPTION* <task>ZaDezezuCommDrvTcp</task>"), 1u);
    Params p("127.0.0.1", 1217);
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    EXPECT_EQ(begin(p, rec, done), ERR_FAILED);
    RTS_UI8 buf[4] = {};
    RTS_UI32 sent = 0;
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    // No connection exists, so handle 3 would otherwise give 257; ERR_FAILED shows that the fault
    // is checked before the handle.
    EXPECT_EQ(itf.pfSend(reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{3}), PROTOCOL_DATA_UNIT{buf, 4}, &sent), ERR_FAILED);
    EXPECT_EQ(itf.pfReceive(reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{3}), &pdu, 4), ERR_FAILED);
}

TEST_F(CommDrvTcp, NothingListensOnTheOldWakeUpPort)
{
    ASSERT_EQ(start(), ERR_OK);
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    // The kernel prints ports in this table as four hexadecimal digits after a colon: 4965 is
    // 0x1365. The colon and the blank keep the search from matching part of an address.
    while (std::getline(tcp, line))
        EXPECT_EQ(line.find(":1365 "), std::string::npos) << line;  // 4965
}

TEST_F(CommDrvTcp, StartsAndStopsTwiceInOneProcess)
{
    // Lives outside the loop so that both rounds connect to the same port; each round accepts its
    // first connection alone.
    Listener listener;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(start(), ERR_OK);
        RTS_HANDLE h = RTS_INVALID_HANDLE;
        ASSERT_EQ(connect("127.0.0.1", listener.port, &h), ERR_OK);
        int peer = listener.accept();
        // One connect left pending at the stop.
        Params p("127.0.0.1", listener.port);
        ASYNCRESULT rec;
        std::atomic<int> done{0};
        ASSERT_EQ(begin(p, rec, done), ERR_PENDING);
        stopDriver();
        stopCm();
        close(peer);
        EXPECT_EQ(log.count("Pool leak"), 0u);
        EXPECT_EQ(CommDrvTcpValidSocketCount(), 0);
    }
}

// Works on the socket list alone, without a driver. The handles are mere numbers here and are
// never used as sockets.
TEST(CommDrvTcpList, A65thSocketGrowsTheListTo128AndKeepsItsHandles)
{
    // A zeroed list is a valid empty one; the first add allocates.
    SOCKETLIST list{};
    for (RTS_INTPTR i = 1; i <= 64; ++i)
        ASSERT_EQ(CommDrvTcpListAdd(&list, reinterpret_cast<RTS_HANDLE>(i)), ERR_OK);
    EXPECT_EQ(list.nAllocated, 64);
    // The list is full at this point, yet adding 7 again succeeds and leaves the count at 64,
    // because it is already held.
    EXPECT_EQ(CommDrvTcpListAdd(&list, reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{7})), ERR_OK) << "already there";
    EXPECT_EQ(list.nCount, 64);
    ASSERT_EQ(CommDrvTcpListAdd(&list, reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{65})), ERR_OK);
    EXPECT_EQ(list.nAllocated, 128);
    EXPECT_EQ(list.nCount, 65);
    for (RTS_INTPTR i = 1; i <= 65; ++i)
        EXPECT_TRUE(CommDrvTcpListHas(&list, reinterpret_cast<RTS_HANDLE>(i))) << i;
    ASSERT_EQ(CommDrvTcpListRemove(&list, reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{1})), ERR_OK);
    // Removal does not keep the order: 65, the last entry, moves to index 0 where 1 was, so an
    // index is not a lasting reference to a socket.
    EXPECT_EQ(list.phSocketList[0], reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{65})) << "the last takes its place";
    EXPECT_EQ(CommDrvTcpListRemove(&list, reinterpret_cast<RTS_HANDLE>(RTS_INTPTR{1})),
              static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    // The list owns the array that it allocated, so whoever filled it has to free it.
    CommDrvTcpListFree(&list);
}

} // namespace
