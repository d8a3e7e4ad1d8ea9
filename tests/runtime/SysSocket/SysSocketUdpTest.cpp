// UDP helper sockets on loopback: the bound broadcast socket, sending by address text (an
// unparsable text sends nothing), the two receive twins and their port field, the receive-size
// wait, and the syslog severity rows.
#include "SysSocket.h"
#include "SysSocketTesting.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

// Reads the address back from the system, so it also gives the port chosen for a socket that was
// bound with port 0. The port is stored in network order and is returned in host order.
RTS_UI16 portOf(RTS_HANDLE h)
{
    SOCKADDRESS a{};
    int len = sizeof a;
    EXPECT_EQ(SysSockGetSockName(h, &a, &len), (RTS_RESULT)ERR_OK);
    return SysSockNtohs(a.sin_port);
}

// A UDP port no socket of the host's holds now, for a test that binds it on all addresses
// (a fixed one would meet the UDP driver's tests or another test run).
RTS_UI16 freeUdpPort()
{
    // The zeroed address means port 0 on all addresses, so bind lets the system choose a port and
    // getsockname tells which. The probe is closed before the return because the caller binds the
    // same number itself.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    socklen_t len = sizeof a;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len), 0);
    close(fd);
    return ntohs(a.sin_port);
}

TEST(Udp, ReceiveSocketIsBoundToAllAddressesOnItsPortAndMayBroadcast)
{
    RTS_RESULT r = 99;
    const RTS_UI16 port = freeUdpPort();
    RTS_HANDLE h = SysSockCreateUdp(0, port, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    SOCKADDRESS a{};
    int len = sizeof a;
    ASSERT_EQ(SysSockGetSockName(h, &a, &len), (RTS_RESULT)ERR_OK);
    // All addresses is 0, which reads the same in either byte order, so no conversion is needed
    // here.
    EXPECT_EQ(a.sin_addr.S_un.S_addr, 0u);
    EXPECT_EQ(SysSockNtohs(a.sin_port), port);
    // Starts at 0 so that a failed getsockopt, which would leave it alone, also fails the check.
    int on = 0;
    socklen_t olen = sizeof on;
    getsockopt(fdOf(h), SOL_SOCKET, SO_BROADCAST, &on, &olen);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(SysSockGetOSHandle(h), h);

    // Must run while h is still open: the refusal comes from two sockets wanting the same port on
    // all addresses.
    RTS_HANDLE again = SysSockCreateUdp(0, port, &r);
    EXPECT_EQ(again, RTS_INVALID_HANDLE) << "port taken";
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(SysSockCloseUdp(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSockCloseUdp(RTS_INVALID_HANDLE), (RTS_RESULT)ERR_OK);
}

// Two sockets on loopback, each with a port of its own chosen by the system, so tests can run side
// by side without meeting on a fixed port.
class UdpPair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RTS_RESULT r = 99;
        // Port 0 leaves the new socket unbound, which is why SysSockBind can still bind it to
        // loopback below.
        sender = SysSockCreateUdp(0, 0, &r);
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
        receiver = SysSockCreateUdp(0, 0, &r);
        SOCKADDRESS a{};
        a.sin_family = AF_INET;
        a.sin_addr.S_un.S_addr = SysSockHtonl(INADDR_LOOPBACK);
        ASSERT_EQ(SysSockBind(receiver, &a, sizeof a), (RTS_RESULT)ERR_OK);
        port = portOf(receiver);
        // The sender is bound as well so that its port is known before it sends; the second
        // receive twin is checked against that port.
        SysSockBind(sender, &a, sizeof a);
        senderPort = portOf(sender);
    }
    // Runs even when an assertion stops SetUp halfway. A handle not yet created is then still
    // RTS_INVALID_HANDLE, which SysSockCloseUdp accepts.
    void TearDown() override
    {
        SysSockCloseUdp(sender);
        SysSockCloseUdp(receiver);
    }
    RTS_HANDLE sender = RTS_INVALID_HANDLE, receiver = RTS_INVALID_HANDLE;
    RTS_UI16 port = 0, senderPort = 0;
};

TEST_F(UdpPair, TheFirstReceiveTwinLeavesThePortAndTheSecondFillsIt)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockSendToUdp(sender, port, "127.0.0.1", "one", 3, &r), 3);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    // Zeroed and longer than the datagrams, so the three received bytes are followed by a
    // terminator and can be compared as a string.
    char buf[16] = {};
    UDP_REPLY reply{};
    // A marker value: a twin that wrote the port, or cleared the whole reply, would change it.
    reply.usRecvPort = 4242;
    syssockrecvfromudp_struct p1{receiver, buf, sizeof buf, &reply, &r, 0};
    syssockrecvfromudp(&p1);
    EXPECT_EQ(p1.SysSockRecvFromUdp, 3);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_STREQ(buf, "one");
    EXPECT_STREQ(reply.szSourceAddress, "127.0.0.1");
    EXPECT_EQ(reply.ulSourceAddress, SysSockHtonl(INADDR_LOOPBACK));
    EXPECT_EQ(reply.iRecv, 3);
    EXPECT_EQ(reply.usRecvPort, 4242) << "left as it was";

    SysSockSendToUdp(sender, port, "127.0.0.1", "two", 3, &r);
    UDP_REPLY reply2{};
    syssockrecvfromudp2_struct p2{receiver, buf, sizeof buf, &reply2, &r, 0};
    syssockrecvfromudp2(&p2);
    EXPECT_EQ(p2.SysSockRecvFromUdp, 3);
    EXPECT_EQ(reply2.usRecvPort, senderPort);
}

TEST_F(UdpPair, AnUnparsableAddressAnswers2AndSendsNothing)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockSendToUdp(sender, port, "not-an-address", "x", 1, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockSendToUdp(sender, port, "", "x", 1, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    // With a wait of 0 an empty queue is answered as 0 bytes and ERR_OK, not as a time-out. It
    // shows that neither refused send reached the receiver.
    EXPECT_EQ(SysSockGetRecvSizeUdp(receiver, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSockSendToUdp(RTS_INVALID_HANDLE, port, "127.0.0.1", "x", 1, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(UdpPair, ReceiveSizeWaitsForTheTimeOutThenCountsWhatArrived)
{
    RTS_RESULT r = 99;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(SysSockGetRecvSizeUdp(receiver, 100, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_SOCK_TIMEDOUT);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // The lower bound proves the call really waited; the upper one is wide so that a busy host
    // does not fail the test.
    EXPECT_GE(ms, 100);
    EXPECT_LT(ms, 2000);
    SysSockSendToUdp(sender, port, "127.0.0.1", "four", 4, &r);
    // The datagram is sent first, so the call with -1 finds its 4 bytes waiting.
    EXPECT_EQ(SysSockGetRecvSizeUdp(receiver, -1, &r), 4);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    char buf[8];
    UDP_REPLY reply{};
    // A buffer size of 0 is refused even though a datagram is waiting.
    EXPECT_EQ(SysSockRecvFromUdp(receiver, buf, 0, &reply, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

struct SyslogCase
{
    const char *name;
    RTS_UI32 logClass;
    CMPID cmpId;
    RTS_UI8 priority;
};

// The expected value is the facility times 8 plus the severity. Id 0x1005 belongs to facility 1,
// so an error gives 1 * 8 + 3 = 11, while id 273 stays in facility 0 and gives 3. Classes without
// a row of their own meaning, such as 128, get severity 7.
const SyslogCase kSyslog[] = {
    {"error", 4, 273, 3},
    {"error_facility_1", 4, 0x1005, 11},
    {"exception", 8, 0, 0},
    {"warning", 2, 0, 4},
    {"info", 1, 0, 6},
    {"com", 64, 0, 7},
    {"unknown", 128, 0, 7},
    {"unknown_facility_1", 128, 0x1000, 15},
};

class Syslog : public ::testing::TestWithParam<SyslogCase>
{
};

TEST_P(Syslog, MapsClassAndFacility)
{
    EXPECT_EQ(MapLogClassToSysLogSeverity(GetParam().logClass, GetParam().cmpId), GetParam().priority);
}
INSTANTIATE_TEST_SUITE_P(Rows, Syslog, ::testing::ValuesIn(kSyslog),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SyslogSend, NothingIsSentHere)
{
    EXPECT_EQ(AddSysLog(nullptr, nullptr), (RTS_RESULT)ERR_NOT_SUPPORTED);
}

} // namespace
