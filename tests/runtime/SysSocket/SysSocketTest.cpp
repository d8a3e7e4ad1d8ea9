// Sockets on loopback: a TCP round trip and its result codes, the option translation rows,
// keep-alive and linger records, socket sets and select's waits, descriptor 0, per-thread
// lookups, address text, and ping inside a private network namespace.
#include "SysSocket.h"

#include "rtstest/Process.h"
#include "SysSocketTesting.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

// Runs the socket functions against the real kernel and compares result codes, returned data and,
// for options, the value the kernel itself reports for the descriptor behind a handle. Neither a
// null handle nor RTS_INVALID_HANDLE stands for a socket, so descriptor 0 must never be given out
// as one. The Tcp fixture supplies a connected pair with its listener; tables feed the option and
// address tests. Steps that would disturb the test process, such as closing descriptor 0 or
// changing network settings, run in a forked child or a private network namespace and report 0 for
// success or the number of the failed step.
constexpr RTS_RESULT kOk = ERR_OK;

// A failure is recorded but not fatal, as a function that returns a value cannot use ASSERT. The
// caller owns the handle and has to close it.
RTS_HANDLE tcp()
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysSockCreate(AF_INET, SOCK_STREAM, IPPROTO_TCP, &r);
    EXPECT_EQ(r, kOk);
    return h;
}

// Takes the port in host order and stores port and address in network order. Port 0 asks the
// kernel for a free port at bind.
SOCKADDRESS loopback(RTS_UI16 port)
{
    SOCKADDRESS a{};
    a.sin_family = AF_INET;
    a.sin_port = SysSockHtons(port);
    a.sin_addr.S_un.S_addr = SysSockHtonl(INADDR_LOOPBACK);
    return a;
}

// Uses the steady clock, so a change of the system time does not disturb the limits. Fractions are
// cut: 199.9 ms counts as 199.
long long msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// A listening socket on a free loopback port, a client connected to it and the accepted peer.
class Tcp : public ::testing::Test
{
protected:
    // The order matters: bind to port 0, listen, read the real port back into a, connect to it,
    // then accept. Connect succeeds before accept because the kernel queues the finished
    // connection, so no second thread is needed.
    void SetUp() override
    {
        server = tcp();
        SOCKADDRESS a = loopback(0);
        ASSERT_EQ(SysSockBind(server, &a, sizeof a), kOk);
        ASSERT_EQ(SysSockListen(server, 4), kOk);
        int len = sizeof a;
        ASSERT_EQ(SysSockGetSockName(server, &a, &len), kOk);
        EXPECT_EQ(len, 16);
        client = tcp();
        ASSERT_EQ(SysSockConnect(client, &a, sizeof a), kOk);
        SOCKADDRESS peer{};
        int plen = sizeof peer;
        RTS_RESULT r = 99;
        accepted = SysSockAccept(server, &peer, &plen, &r);
        ASSERT_EQ(r, kOk);
        EXPECT_EQ(peer.sin_addr.S_un.S_addr, SysSockHtonl(INADDR_LOOPBACK));
    }
    void TearDown() override
    {
        // SetUp may have stopped half way and a test may have closed a socket itself. Such members
        // hold RTS_INVALID_HANDLE and are skipped.
        for (RTS_HANDLE h : {accepted, client, server})
            if (h != RTS_INVALID_HANDLE)
                SysSockClose(h);
    }
    RTS_HANDLE server = RTS_INVALID_HANDLE, client = RTS_INVALID_HANDLE, accepted = RTS_INVALID_HANDLE;
};

TEST_F(Tcp, RoundTripThen518WhenEmptyAnd529WhenThePeerCloses)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockSend(client, "hello", 5, 0, &r), 5);
    EXPECT_EQ(r, kOk);
    char buf[16] = {};
    EXPECT_EQ(SysSockRecv(accepted, buf, sizeof buf, 0, &r), 5);
    EXPECT_EQ(r, kOk);
    EXPECT_STREQ(buf, "hello");

    // Non-blocking mode is set after the first receive, which could rely on waiting for its data.
    // It stays on for the rest of the test, so later receives return at once.
    int on = 1;
    ASSERT_EQ(SysSockIoctl(accepted, SOCKET_FIONBIO, &on), kOk);
    // An empty queue and a closed peer both give a count of 0. The result code tells them apart:
    // would-block here, closed further down.
    EXPECT_EQ(SysSockRecv(accepted, buf, sizeof buf, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_SOCK_WOULDBLOCK);
    int pending = -1;
    SysSockSend(client, "abc", 3, 0, &r);
    // Gives the loopback time to deliver, because nothing below waits for data any more.
    usleep(10000);
    ASSERT_EQ(SysSockIoctl(accepted, SOCKET_FIONREAD, &pending), kOk);
    EXPECT_EQ(pending, 3);
    EXPECT_EQ(SysSockIoctl(accepted, 3, &pending), (RTS_RESULT)ERR_PARAMETER);
    // Takes the three bytes out, or the receive after the close would return them instead of the
    // end of the stream.
    SysSockRecv(accepted, buf, sizeof buf, 0, &r);

    EXPECT_EQ(SysSockClose(client), kOk);
    // Keeps TearDown from closing the handle again, when its descriptor number might already
    // belong to another socket.
    client = RTS_INVALID_HANDLE;
    usleep(10000);
    EXPECT_EQ(SysSockRecv(accepted, buf, sizeof buf, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_SOCK_CLOSED);

    SOCKADDRESS a{};
    int len = 8;
    EXPECT_EQ(SysSockGetPeerName(accepted, &a, &len), (RTS_RESULT)ERR_PARAMETER) << "less than 16";
    EXPECT_EQ(SysSockShutdown(accepted, 3), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockRecv(RTS_INVALID_HANDLE, buf, 1, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockClose(nullptr), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Tcp, ConnectToAClosedPortIsRefusedAndBindTwiceIsInUse)
{
    SOCKADDRESS a{};
    int len = sizeof a;
    SysSockGetSockName(server, &a, &len);
    RTS_HANDLE other = tcp();
    // The fixture's server is still listening on this port, so the second bind has to fail.
    EXPECT_EQ(SysSockBind(other, &a, sizeof a), (RTS_RESULT)ERR_SOCK_ADDRINUSE);
    SysSockClose(other);
    // With the listener gone nobody accepts on this port, although the fixture's established
    // connection still uses it. A fresh socket is then refused.
    SysSockClose(server);
    server = RTS_INVALID_HANDLE;
    other = tcp();
    EXPECT_EQ(SysSockConnect(other, &a, sizeof a), (RTS_RESULT)ERR_SOCK_CONNREFUSED);
    SysSockClose(other);
}

// One row: level and option as a caller passes them, and the place in the kernel's own numbering
// where the value must arrive. A value of 0 means that only the result code is compared.
struct OptionCase
{
    const char *name;
    int level;
    int option;
    RTS_RESULT expected;
    int osLevel;   // where the value must show, when set
    int osOption;
    int value;
};

// The receive buffer row has value 0 because Linux does not report the size that was set, but a
// doubled one. The row with the top bit set in its level passes level 1 and option 2 on as they
// are; on Linux these are SOL_SOCKET and SO_REUSEADDR.
const OptionCase kOptions[] = {
    {"broadcast", 0xFFFF, 0x20, ERR_OK, SOL_SOCKET, SO_BROADCAST, 1},
    {"reuseaddr", 0xFFFF, 0x4, ERR_OK, SOL_SOCKET, SO_REUSEADDR, 1},
    {"rcvbuf", 0xFFFF, 0x1002, ERR_OK, SOL_SOCKET, SO_RCVBUF, 0},
    {"socket_option_3", 0xFFFF, 3, ERR_NOT_SUPPORTED, 0, 0, 0},
    {"level_17", 17, 1, ERR_NOT_SUPPORTED, 0, 0, 0},
    {"untranslated_level_1_option_2", static_cast<int>(0x80000001u), 2, ERR_OK, SOL_SOCKET, SO_REUSEADDR, 1},
    {"ip_option_4_is_ttl", 0, 4, ERR_OK, IPPROTO_IP, IP_TTL, 33},
    {"ip_multicast_ttl", 0, 10, ERR_OK, IPPROTO_IP, IP_MULTICAST_TTL, 7},
    {"tcp_nodelay", 6, 1, ERR_OK, IPPROTO_TCP, TCP_NODELAY, 1},
    {"tcp_option_through_table", 6, 0x8, ERR_OK, IPPROTO_TCP, TCP_KEEPINTVL, 0},
};

class Option : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(Option, TranslatesOrRefuses)
{
    const OptionCase &c = GetParam();
    RTS_RESULT r = 99;
    // IP-level options on a datagram socket, where all of them apply.
    RTS_HANDLE h = c.level == 0 ? SysSockCreate(AF_INET, SOCK_DGRAM, 0, &r) : tcp();
    // Rows without a value still need something to set, so they send 1.
    int value = c.value != 0 ? c.value : 1;
    EXPECT_EQ(SysSockSetOption(h, c.level, c.option, reinterpret_cast<const char *>(&value), sizeof value),
              c.expected);
    // The value is read twice: from the kernel, which proves the translation on the way in, and
    // through SysSockGetOption, which proves the way back. Checking only the second would miss an
    // option mapped wrongly in both directions.
    if (c.expected == ERR_OK && c.value != 0) {
        int got = -1;
        socklen_t len = sizeof got;
        ASSERT_EQ(getsockopt(fdOf(h), c.osLevel, c.osOption, &got, &len), 0);
        EXPECT_EQ(got, c.value);
        int back = -1, blen = sizeof back;
        EXPECT_EQ(SysSockGetOption(h, c.level, c.option, reinterpret_cast<char *>(&back), &blen), kOk);
        EXPECT_EQ(back, c.value);
    }
    SysSockClose(h);
}
// The row name becomes part of the test name, so it must be unique and may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Option, ::testing::ValuesIn(kOptions),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SocketOptions, KeepAliveRecordInMillisecondsAndLingerWidened)
{
    RTS_HANDLE h = tcp();
    RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE k{};
    k.bOn = 1;
    k.timeout = 30000;
    // Preset to a value that is no success. The call writes its result back into the caller's
    // record, although it takes a const pointer, so k must not be a const object.
    k.timeoutResult = 77;
    // The record's layout is fixed at 28 bytes; an added field or padding would show here.
    ASSERT_EQ(sizeof k, 28u);
    // The kernel's own probe count is read first, since it can be configured per system and cannot
    // be assumed.
    int defaultCount = -1;
    socklen_t len = sizeof defaultCount;
    getsockopt(fdOf(h), IPPROTO_TCP, TCP_KEEPCNT, &defaultCount, &len);
    EXPECT_EQ(SysSockSetOption(h, 0xFFFF, 0x8, reinterpret_cast<const char *>(&k), sizeof k), kOk);
    EXPECT_EQ(k.timeoutResult, kOk);
    int v = 0;
    getsockopt(fdOf(h), SOL_SOCKET, SO_KEEPALIVE, &v, &len);
    EXPECT_EQ(v, 1);
    // The record counts in milliseconds and the kernel in whole seconds: 30000 becomes 30, and
    // reading back gives 30000 again.
    getsockopt(fdOf(h), IPPROTO_TCP, TCP_KEEPIDLE, &v, &len);
    EXPECT_EQ(v, 30);
    getsockopt(fdOf(h), IPPROTO_TCP, TCP_KEEPCNT, &v, &len);
    EXPECT_EQ(v, defaultCount) << "probes 0 leaves the count alone";

    RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE back{};
    int blen = sizeof back;
    EXPECT_EQ(SysSockGetOption(h, 0xFFFF, 0x8, reinterpret_cast<char *>(&back), &blen), kOk);
    EXPECT_EQ(back.bOn, 1u);
    EXPECT_EQ(back.timeout, 30000u);
    // The interval was not set, so the kernel's default comes back. It is whole seconds turned
    // into milliseconds, hence a multiple of 1000.
    EXPECT_EQ(back.interval % 1000, 0u);
    EXPECT_GT(back.interval, 0u);

    SOCKOPT_LINGER l{1, 5};
    // Passes a length of 1 although the record has 4 bytes. The call must still take both fields,
    // on and 5 seconds.
    EXPECT_EQ(SysSockSetOption(h, 0xFFFF, 0x80, reinterpret_cast<const char *>(&l), 1), kOk);
    struct linger ol{};
    // The kernel's linger record is larger than the int read before, so the length has to be set
    // anew or the answer would be cut.
    len = sizeof ol;
    getsockopt(fdOf(h), SOL_SOCKET, SO_LINGER, &ol, &len);
    EXPECT_EQ(ol.l_onoff, 1);
    EXPECT_EQ(ol.l_linger, 5);
    SOCKOPT_LINGER lb{};
    blen = sizeof lb;
    EXPECT_EQ(SysSockGetOption(h, 0xFFFF, 0x80, reinterpret_cast<char *>(&lb), &blen), kOk);
    EXPECT_EQ(lb.l_linger, 5);
    EXPECT_EQ(blen, 4);
    SysSockClose(h);
}

TEST_F(Tcp, SelectDropsMinusOneEntriesAndKeepsOnlyReadyHandles)
{
    SOCKET_FD_SET set;
    SysSockFdZero(&set);
    // Put in by hand, because SysSockFdInit refuses this value, as checked below. Select has to
    // drop it instead of treating it as a descriptor.
    set.fd_array[set.fd_count++] = RTS_INVALID_HANDLE;
    ASSERT_EQ(SysSockFdInit(accepted, &set), kOk);
    ASSERT_EQ(SysSockFdInit(server, &set), kOk);
    EXPECT_EQ(SysSockFdInit(RTS_INVALID_HANDLE, &set), (RTS_RESULT)ERR_PARAMETER);
    RTS_RESULT r;
    // Makes accepted readable. The server has no connection waiting, so of three entries exactly
    // one is left after select.
    SysSockSend(client, "x", 1, 0, &r);
    SOCKET_TIMEVAL tv{1, 0};
    int ready = 0;
    ASSERT_EQ(SysSockSelect(0, &set, nullptr, nullptr, &tv, &ready), kOk);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(set.fd_count, 1u);
    EXPECT_TRUE(SysSockFdIsset(accepted, &set));
    EXPECT_FALSE(SysSockFdIsset(server, &set));

    SOCKET_FD_SET full;
    SysSockFdZero(&full);
    // The same handle is added again and again: duplicates take a place of their own. The set is
    // then full and one more gives ERR_FAILED.
    for (int i = 0; i < SOCKET_FD_SETSIZE; i++)
        SysSockFdInit(accepted, &full);
    EXPECT_EQ(SysSockFdInit(accepted, &full), (RTS_RESULT)ERR_FAILED);
}

TEST(SocketSelect, Descriptor1024IsRefusedAtOnce)
{
    SOCKET_FD_SET set;
    SysSockFdZero(&set);
    // No such socket is open; the number alone matters. The system's fd_set covers descriptors 0
    // to 1023, so marking 1024 would write past its end.
    SysSockFdInit(reinterpret_cast<RTS_HANDLE>(static_cast<RTS_INTPTR>(1024)), &set);
    // Five seconds against the limit of one below: a select that waited instead of refusing would
    // be noticed.
    SOCKET_TIMEVAL tv{5, 0};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(SysSockSelect(0, &set, nullptr, nullptr, &tv, nullptr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_LT(msSince(t0), 1000);
}

TEST(SocketSelect, NoSetsWaitsTheTimeOutAndGives522)
{
    // 200000 microseconds are 200 ms. The lower limit is strict, while the upper one leaves room
    // for a busy machine.
    SOCKET_TIMEVAL tv{0, 200000};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(SysSockSelect(0, nullptr, nullptr, nullptr, &tv, nullptr), (RTS_RESULT)ERR_SOCK_TIMEDOUT);
    long long ms = msSince(t0);
    EXPECT_GE(ms, 200);
    EXPECT_LT(ms, 2000);
}

// Does nothing, but has to exist: the default action of SIGUSR1 ends the process, and an ignored
// signal would not interrupt select.
void onSignal(int) {}

TEST(SocketSelect, ASignalDoesNotShortenTheWait)
{
    struct sigaction sa{}, old{};
    sa.sa_handler = onSignal;  // no SA_RESTART: select sees EINTR
    sigaction(SIGUSR1, &sa, &old);
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysSockCreate(AF_INET, SOCK_DGRAM, 0, &r);  // nothing to read
    SOCKET_FD_SET set;
    SysSockFdZero(&set);
    SysSockFdInit(h, &set);
    // The signal is aimed at this thread, since one sent to the process could be delivered to
    // another and leave select undisturbed.
    pthread_t self = pthread_self();
    std::thread kicker([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pthread_kill(self, SIGUSR1);
    });
    // The signal comes after about 300 ms of this second. Select has to go on waiting for the
    // rest, so a return before 1000 ms means that the interruption ended it.
    SOCKET_TIMEVAL tv{1, 0};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(SysSockSelect(0, &set, nullptr, nullptr, &tv, nullptr), (RTS_RESULT)ERR_SOCK_TIMEDOUT);
    long long ms = msSince(t0);
    // Joined before the old handler is restored; a late signal would otherwise meet the old
    // action.
    kicker.join();
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 3000);
    // On a time-out nothing is ready, so the set comes back empty and has to be filled again
    // before another select.
    EXPECT_EQ(set.fd_count, 0u);
    sigaction(SIGUSR1, &old, nullptr);
    SysSockClose(h);
}

TEST(SocketCreate, DescriptorZeroIsNeverHandedOut)
{
    // Forked, because closing descriptor 0 would take standard input from the test program. The
    // kernel gives out the lowest free number, so the next socket would get 0, which as a handle
    // is null.
    rtstest::ChildResult child = rtstest::runForked([] {
        close(0);
        RTS_RESULT r = 99;
        RTS_HANDLE h = SysSockCreate(AF_INET, SOCK_DGRAM, 0, &r);
        if (r != ERR_OK || h == nullptr || h == RTS_INVALID_HANDLE)
            return 1;
        // Descriptor 0 must also be closed again, not kept open beside the handle that was
        // returned. Code 2 reports that it is still in use.
        return fcntl(0, F_GETFD) == -1 ? 0 : 2;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockCreate(AF_INET, 6, 0, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

TEST(SocketPair, BytesCrossBothWaysAndSelectSeesThem)
{
    RTS_HANDLE a = RTS_INVALID_HANDLE, b = RTS_INVALID_HANDLE;
    ASSERT_EQ(SysSockCreatePair(&a, &b), kOk);
    ASSERT_NE(a, RTS_INVALID_HANDLE);
    ASSERT_NE(b, RTS_INVALID_HANDLE);
    // With this flag the descriptor is closed on exec, so a started program does not inherit it.
    EXPECT_EQ(fcntl(fdOf(a), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    SOCKET_FD_SET set;
    SysSockFdZero(&set);
    SysSockFdInit(b, &set);
    // A zero time-out makes select look once and return, for the empty case and the ready case
    // alike.
    SOCKET_TIMEVAL none{0, 0};
    int ready = -1;
    EXPECT_EQ(SysSockSelect(SOCKET_OS_FD_LIMIT, &set, nullptr, nullptr, &none, &ready), (RTS_RESULT)ERR_SOCK_TIMEDOUT);

    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockSend(a, "r", 1, 0, &r), 1);
    // The select that timed out has emptied the set, so b must be added again.
    SysSockFdZero(&set);
    SysSockFdInit(b, &set);
    EXPECT_EQ(SysSockSelect(SOCKET_OS_FD_LIMIT, &set, nullptr, nullptr, &none, &ready), kOk);
    EXPECT_TRUE(SysSockFdIsset(b, &set));
    char buf[4] = {};
    EXPECT_EQ(SysSockRecv(b, buf, sizeof buf, 0, &r), 1);
    EXPECT_EQ(buf[0], 'r');
    EXPECT_EQ(SysSockSend(b, "xy", 2, 0, &r), 2);
    EXPECT_EQ(SysSockRecv(a, buf, sizeof buf, 0, &r), 2);

    // The far end closed: an orderly end on this one.
    EXPECT_EQ(SysSockClose(b), kOk);
    EXPECT_EQ(SysSockRecv(a, buf, sizeof buf, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_SOCK_CLOSED);
    EXPECT_EQ(SysSockClose(a), kOk);

    EXPECT_EQ(SysSockCreatePair(nullptr, &b), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockCreatePair(&a, nullptr), (RTS_RESULT)ERR_PARAMETER);
}

TEST(SocketPair, DescriptorZeroIsNeverHandedOut)
{
    rtstest::ChildResult child = rtstest::runForked([] {
        close(0);
        RTS_HANDLE a = RTS_INVALID_HANDLE, b = RTS_INVALID_HANDLE;
        // Both ends are checked, as either of them could have received the free number 0.
        if (SysSockCreatePair(&a, &b) != ERR_OK || fdOf(a) <= 0 || fdOf(b) <= 0)
            return 1;
        if (fcntl(0, F_GETFD) != -1)
            return 2;
        RTS_RESULT r = 99;
        char c = 0;
        // Ends moved away from 0 must still be connected to each other. One byte sent through them
        // proves it; code 3 reports a broken pair.
        return SysSockSend(a, "z", 1, 0, &r) == 1 && SysSockRecv(b, &c, 1, 0, &r) == 1 && c == 'z' ? 0 : 3;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

TEST(SocketLookup, OwnHostAndTwoThreadsKeepTheirOwnResults)
{
    char name[256] = {};
    ASSERT_EQ(SysSockGetHostName(name, sizeof name), kOk);
    SOCK_HOSTENT mine{};
    ASSERT_EQ(SysSockGetHostByName(name, &mine), kOk);
    EXPECT_EQ(mine.h_addrtype, AF_INET);
    EXPECT_EQ(mine.h_length, 4);
    ASSERT_NE(mine.h_addr_list, nullptr);
    ASSERT_NE(mine.h_addr_list[0], nullptr);
    // The bytes are copied out now, because the record holds only pointers into storage that a
    // later lookup may overwrite.
    RTS_UI32 first;
    memcpy(&first, mine.h_addr_list[0], 4);

    SOCK_HOSTENT theirs{};
    char local[] = "localhost";
    // Two lookups with different names, so the thread overwrites its own storage. With shared
    // storage the address saved in mine would be at risk.
    std::thread other([&] {
        SysSockGetHostByName(name, &theirs);
        SOCK_HOSTENT lh{};
        SysSockGetHostByName(local, &lh);
    });
    other.join();
    // The pointers are compared and not followed, as the thread that filled theirs has ended by
    // now.
    EXPECT_NE(theirs.h_addr_list, mine.h_addr_list) << "each thread has its own storage";
    RTS_UI32 still;
    memcpy(&still, mine.h_addr_list[0], 4);
    EXPECT_EQ(still, first);
    EXPECT_EQ(SysSockGetHostByName(nullptr, &mine), (RTS_RESULT)ERR_PARAMETER);
}

// The expected address applies to refused text too: addr is what the output must hold after a
// failure.
struct AddrCase
{
    const char *name;
    const char *text;
    RTS_UI32 addr;
    RTS_RESULT expected;
};

const AddrCase kAddrs[] = {
    {"broadcast", "255.255.255.255", 0xFFFFFFFFu, ERR_OK},
    {"empty", "", 0xFFFFFFFFu, ERR_FAILED},
    {"dotted", "192.168.1.2", 0x0201A8C0u, ERR_OK},
    {"junk", "not.an.address", 0xFFFFFFFFu, ERR_FAILED},
};

class InetAddr : public ::testing::TestWithParam<AddrCase>
{
};

TEST_P(InetAddr, ParsesOrRefuses)
{
    // Starts at 0, so the all-ones value of a refused text must have been written by the call.
    RTS_UI32 a = 0;
    EXPECT_EQ(SysSockInetAddr(GetParam().text, &a), GetParam().expected);
    EXPECT_EQ(a, GetParam().addr);
}
INSTANTIATE_TEST_SUITE_P(Rows, InetAddr, ::testing::ValuesIn(kAddrs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SocketText, NtoaCutsAndTerminates)
{
    INADDR a{};
    a.S_un.S_addr = SysSockHtonl(0xC0A80102);
    // Room for seven characters and the terminator, and "192.168" is exactly seven long. Cut text
    // still counts as success, so a caller needs 16 bytes to be sure of the whole address.
    char buf[8];
    EXPECT_EQ(SysSockInetNtoa(&a, buf, sizeof buf), kOk);
    EXPECT_STREQ(buf, "192.168");
    char full[16];
    SysSockInetNtoa(&a, full, sizeof full);
    EXPECT_STREQ(full, "192.168.1.2");
    // With size 0 not even the terminator fits, so the call is refused.
    EXPECT_EQ(SysSockInetNtoa(&a, full, 0), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockNtohs(SysSockHtons(0x1234)), 0x1234);
    // This and the byte-swapped values in other tests hold on a little-endian machine only.
    EXPECT_EQ(SysSockHtonl(0x01020304u), 0x04030201u);
}

TEST(SocketPing, ChecksumMatchesAnIndependentSum)
{
    // Covers even and odd lengths, down to a single byte. For length 1 the byte is 11, or 0x0B:
    // the sum is 0x0B00, its complement 0xF4FF, and the stored bytes must be F4 FF.
    for (int len : {64, 63, 1, 2}) {
        unsigned char msg[64];
        for (int i = 0; i < 64; i++)
            msg[i] = static_cast<unsigned char>(i * 37 + 11);
        // Independent: big-endian words, an odd byte as the high half, stored big-endian.
        unsigned long sum = 0;
        for (int i = 0; i < len; i += 2)
            sum += (static_cast<unsigned long>(msg[i]) << 8) | (i + 1 < len ? msg[i + 1] : 0);
        // Adds the carry back into the low 16 bits. It is a loop because that addition can itself
        // carry.
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        unsigned short want = static_cast<unsigned short>(~sum);
        RTS_UI16 got = SysSockInCksum(msg, len);
        unsigned char b[2];
        // Compared as bytes in memory rather than as a number, since the order in memory is the
        // order in which the packet is sent.
        memcpy(b, &got, 2);
        EXPECT_EQ(b[0], want >> 8) << len;
        EXPECT_EQ(b[1], want & 0xFF) << len;
    }
    RTS_UI32 t = 7;
    EXPECT_EQ(SysSockPing("127.0.0.1", 0, &t), (RTS_RESULT)ERR_TIMEOUT);
    EXPECT_EQ(SysSockPing(nullptr, 100, &t), (RTS_RESULT)ERR_PARAMETER);
}

TEST(SocketTwins, RecordsCarryArgumentsAndResultsAndEachRowHasItsOwnSignature)
{
    RTS_RESULT r = 99;
    syssockcreate_struct c{AF_INET, SOCK_STREAM, 0, &r, nullptr};
    syssockcreate(&c);
    ASSERT_EQ(r, kOk);
    SOCKADDRESS a = loopback(0);
    syssockbind_struct b{c.SysSockCreate, &a, sizeof a, 99};
    syssockbind(&b);
    EXPECT_EQ(b.SysSockBind, kOk);
    RTS_IEC_DINT len = sizeof a;
    syssockgetsockname_struct n{c.SysSockCreate, &a, &len, 99};
    syssockgetsockname(&n);
    EXPECT_EQ(n.SysSockGetSockName, kOk);
    EXPECT_NE(a.sin_port, 0);
    SOCKET_FD_SET set;
    // A wrong count is set on purpose: the call must empty a set that was never initialised.
    set.fd_count = 5;
    syssockfdzero_struct z{&set, 99};
    syssockfdzero(&z);
    EXPECT_EQ(z.SysSockFdZero, kOk);
    EXPECT_EQ(set.fd_count, 0u);
    syssockhtons_struct h{0x1234, 0};
    syssockhtons(&h);
    EXPECT_EQ(h.SysSockHtons, 0x3412);
    RTS_IEC_UDINT addr = 0;
    syssockinetaddr_struct ia{const_cast<char *>("10.0.0.1"), &addr, 99};
    syssockinetaddr(&ia);
    EXPECT_EQ(ia.SysSockInetAddr, kOk);
    EXPECT_EQ(addr, 0x0100000Au);
    syssockclose_struct cl{c.SysSockCreate, 99};
    syssockclose(&cl);
    EXPECT_EQ(cl.SysSockClose, kOk);

    // Sets drop duplicates, so two functions with the same signature make this set smaller than
    // the number of rows.
    std::set<RTS_UI32> signatures;
    std::set<std::string> names;
    size_t rows = 0;
    // The table has no length; a row with a null function pointer ends it. Without that row the
    // loop would run past the end.
    for (const CMP_EXT_FUNCTION_REF *e = SysSocket__Info.pExternals; e->pfExtCall != nullptr; e++, rows++) {
        EXPECT_EQ(e->version, RTS_EXT_VERSION) << e->pszExtCallName;
        signatures.insert(e->signature);
        names.insert(e->pszExtCallName);
    }
    EXPECT_EQ(signatures.size(), rows) << "fixed and distinct per function";
    const std::set<std::string> all = {
        "syssock2shutdown", "syssock2setoption", "syssock2sendto", "syssock2send", "syssock2select",
        "syssock2recvfrom", "syssock2recv", "syssock2listen", "syssock2ioctl", "syssock2getsockname",
        "syssock2getpeername", "syssock2getoption", "syssock2fdisset", "syssock2fdinit", "syssock2create",
        "syssock2connect", "syssock2close", "syssock2bind", "syssock2accept", "syssockshutdown",
        "syssocksetsubnetmask", "syssocksetoption", "syssocksetipaddressandnetmask", "syssocksetipaddress",
        "syssocksetdefaultgateway", "syssocksendtoudp", "syssocksendto", "syssocksend", "syssockselect",
        "syssockrecvfromudp2", "syssockrecvfromudp", "syssockrecvfrom", "syssockrecv", "syssockping",
        "syssockntohs", "syssockntohl", "syssocklisten", "syssockioctl", "syssockinetntoa", "syssockinetaddr",
        "syssockhtons", "syssockhtonl", "syssockgetsubnetmask", "syssockgetsockname", "syssockgetrecvsizeudp",
        "syssockgetpeername", "syssockgetoshandle", "syssockgetoption", "syssockgetnextadapterinfo",
        "syssockgethostname", "syssockgethostbyname", "syssockgetfirstadapterinfo", "syssockfdzero",
        "syssockfdisset", "syssockfdinit", "syssockcreateudp", "syssockcreate", "syssockconnect",
        "syssockcloseudp", "syssockclose", "syssockbind", "syssockaccept"};
    // Checks the list above itself, where a name entered twice would vanish in the set. Together
    // with the row count it also rules out a function registered twice, so a new function needs
    // both the name and the number changed.
    ASSERT_EQ(all.size(), 62u);
    EXPECT_EQ(names, all);
    EXPECT_EQ(rows, 62u);

    // The interface table is separate, ends in the same way and has its own count.
    size_t itf = 0;
    for (const CMP_EXT_FUNCTION_REF *e = SysSocket__Info.pInterface; e->pfExtCall != nullptr; e++)
        itf++;
    EXPECT_EQ(itf, 42u);
}

// A new network namespace starts with its loopback device down. The flags are read first and
// IFF_UP is added, so the other flags keep their values.
int loopbackUp()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    struct ifreq ifr{};
    strcpy(ifr.ifr_name, "lo");
    if (ioctl(fd, SIOCGIFFLAGS, &ifr) != 0)
        return -1;
    ifr.ifr_flags |= IFF_UP;
    int r = ioctl(fd, SIOCSIFFLAGS, &ifr);
    close(fd);
    return r;
}

TEST(SocketPing, LoopbackAnswersUntilEchoIsIgnored)
{
    RTS_RUN_IN_NETNS([] {
        if (loopbackUp() != 0)
            return 1;
        // Starts above the limit, so a time below 1000 must come from the ping.
        RTS_UI32 t = 9999;
        if (SysSockPing("127.0.0.1", 1000, &t) != ERR_OK)
            return 2;
        if (t >= 1000)
            return 3;
        // This namespace only: the host's setting is untouched.
        std::ofstream("/proc/sys/net/ipv4/icmp_echo_ignore_all") << "1\n";
        // With echo ignored no answer can come, so the ping has to use its whole 300 ms. The time
        // it reports must be at least that long too.
        auto t0 = std::chrono::steady_clock::now();
        if (SysSockPing("127.0.0.1", 300, &t) != ERR_TIMEOUT)
            return 4;
        if (msSince(t0) < 300 || t < 300)
            return 5;
        return 0;
    });
}

} // namespace
