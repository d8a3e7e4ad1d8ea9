// The UDP block driver over scripted adapters: network addresses, where unicasts and broadcasts
// go, which datagrams reach the router, the settings and configured interfaces, the rescans, and
// a sender that keeps sending while rescans close sockets.
#include "UdpDriverFixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rtstest;

namespace {

class UdpDriver : public UdpDriverFixture
{
};

const std::vector<std::pair<std::string, std::string>> kAnyAddress = {{"BindOption", "1"}};

TEST_F(UdpDriver, AddressTableOfA24Network)
{
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start(kAnyAddress), ERR_OK);
    const UDPDEVICEDESC &d = entry(0);
    ASSERT_EQ(ip(d.ulIpAddr), "192.168.1.20");
    EXPECT_FALSE(RTS_HANDLE_IS_BAD(d.hNetworkInterface));
    EXPECT_EQ(d.iPortIdx, 2);
    EXPECT_EQ(d.usPortIdxOffset + 2, 10) << "bit size";
    EXPECT_EQ(ownAddress(0), (Bytes{0x02, 0x14}));
    EXPECT_TRUE(log.contains(
        "Network interface: <ipaddress>192.168.1.20</ipaddress>, subnetmask <subnetmask>255.255.255.0</subnetmask>"));
    SOCKADDRESS bound{};
    int size = sizeof bound;
    ASSERT_EQ(SysSockGetSockName(d.ulRecvSock, &bound, &size), ERR_OK);
    EXPECT_EQ(ntohs(bound.sin_port), 1742);

    ASSERT_EQ(bdSend(0, {0x01, 0x05}, {1, 2, 3}), ERR_OK);
    auto sent = UdpScript::get().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "192.168.1.5:1741");
    EXPECT_EQ(sent[0].data, (Bytes{1, 2, 3}));

    UdpScript::get().clear();
    ASSERT_EQ(bdSend(0, {0x03, 0xFF}, {9}), ERR_OK);
    std::vector<std::string> to;
    for (const Datagram &g : UdpScript::get().sent())
        to.push_back(g.to);
    EXPECT_EQ(to, (std::vector<std::string>{"192.168.1.255:1740", "192.168.1.255:1741", "192.168.1.255:1742",
                                            "192.168.1.255:1743", "192.168.1.20:1740", "192.168.1.20:1741",
                                            "192.168.1.20:1742", "192.168.1.20:1743"}));
    EXPECT_EQ(bdSend(0, {0x01, 0x02, 0x03}, {9}), ERR_PARAMETER) << "another address length";
    EXPECT_EQ(bdSend(5, {0x01, 0x05}, {9}), ERR_PARAMETER) << "an entry without adapter";

    // Received: the source's host part and port index; foreign ports and the own datagrams are
    // dropped.
    EXPECT_EQ(deliver(0, "192.168.1.7", 1743, {0xC5}), ERR_OK);
    EXPECT_EQ(deliver(0, "192.168.1.7", 1744, {0xC5}), ERR_OK);
    EXPECT_EQ(deliver(0, "192.168.1.20", 1742, {0xC5}), ERR_OK);
    EXPECT_EQ(deliver(0, "192.168.1.20", 1741, {0xC6}), ERR_OK) << "another node on this host";
    auto got = UdpScript::get().received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].sender, (Bytes{0x03, 0x07}));
    EXPECT_EQ(got[0].hInterface, d.hNetworkInterface);
    EXPECT_EQ(got[1].sender, (Bytes{0x01, 0x14}));
    // With bit 0 of SortOption (the default 2 has it clear) a source of no known subnet is dropped.
    g_udp.iSortOption = 3;
    EXPECT_EQ(deliver(0, "10.0.0.1", 1740, {0xC5}), ERR_FAILED);
}

struct MaskCase
{
    const char *mask;
    Bytes own;
    int bits;
};

const MaskCase kMasks[] = {
    {"255.255.255.0", {0x02, 0x14}, 10},
    {"255.255.0.0", {0x02, 0x01, 0x14}, 18},
    {"0.0.0.0", {0x02, 0xC0, 0xA8, 0x01, 0x14}, 34},
};

class UdpMask : public UdpDriverFixture, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(UdpMask, TheConfiguredMaskSetsLengthAndBitSize)
{
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start({{"BindOption", "1"}, {"itf.0.ipaddress", "192.168.1.20"}, {"itf.0.networkmask", GetParam().mask}}),
              ERR_OK);
    EXPECT_EQ(ownAddress(0), GetParam().own);
    EXPECT_EQ(entry(0).usPortIdxOffset + 2, GetParam().bits);
    // A unicast to the own address value with port index 1 goes to the own host on port 1741.
    Bytes to = GetParam().own;
    to[0] = static_cast<RTS_UI8>(to[0] - 1);
    ASSERT_EQ(bdSend(0, to, {1}), ERR_OK);
    EXPECT_EQ(UdpScript::get().sent().at(0).to, "192.168.1.20:1741");
}

INSTANTIATE_TEST_SUITE_P(Rows, UdpMask, ::testing::ValuesIn(kMasks));

TEST_F(UdpDriver, MaxInterfacesIsLimitedTo15AndZeroLeavesTheDriverInert)
{
    ASSERT_EQ(start({{"MaxInterfaces", "20"}, {"BindOption", "1"}}), ERR_OK);
    EXPECT_TRUE(log.contains("Number of interfaces is set to <numitfs>15</numitfs>"));
    EXPECT_EQ(g_udp.iUdpDevs, 15);
    stopCm();
    log.clear();
    ASSERT_EQ(start({{"MaxInterfaces", "0"}}), ERR_OK);
    EXPECT_TRUE(log.contains("Number of interfaces is set to <numitfs>0</numitfs>"));
    EXPECT_TRUE(g_udp.puddDevices == nullptr);
    EXPECT_FALSE(log.contains("Network interface:"));
}

TEST_F(UdpDriver, PortIndexSettings)
{
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start({{"BindOption", "1"}, {"DefaultPortIndex", "7"}}), ERR_OK);
    EXPECT_EQ(g_udp.iDefaultPortIndex, 3);
    EXPECT_EQ(entry(0).iPortIdx, 3);
    stopCm();
    ASSERT_EQ(start({{"BindOption", "1"}, {"itf.0.ipaddress", "192.168.1.20"}, {"itf.0.portindex", "4"}}), ERR_OK);
    bool found = false;
    for (const LogLine &l : log.lines())
        found |= l.classId == LOG_ERROR && l.infoId == 5 &&
                 l.text == "Invalid port index <index>4</index> in configuration file";
    EXPECT_TRUE(found);
    EXPECT_EQ(entry(0).iPortIdx, 2) << "the default applies";
}

TEST_F(UdpDriver, WhenAllFourPortsAreTakenTheAdapterGetsNoInterface)
{
    std::vector<int> taken;
    for (int port = 1740; port < 1744; ++port) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << port;
        taken.push_back(fd);
    }
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start(kAnyAddress), ERR_OK);
    EXPECT_TRUE(log.contains("No free receive-port found for network interface: <ipaddress>192.168.1.20</ipaddress>!"));
    for (int i = 0; i < g_udp.iUdpDevs; ++i)
        EXPECT_TRUE(RTS_HANDLE_IS_BAD(entry(i).hNetworkInterface)) << i;
    for (int fd : taken)
        close(fd);
}

TEST_F(UdpDriver, BlackListedAndPointToPointAdapters)
{
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"},
                                    {"eth1", "10.1.0.5", "255.255.0.0"},
                                    {"ppp0", "172.16.0.1", "255.255.255.0", IFF_UP | IFF_POINTOPOINT}});
    ASSERT_EQ(start({{"BindOption", "1"}, {"itf.0.AdapterName", "eth1"}, {"itf.0.DoNotUse", "1"}}), ERR_OK);
    std::vector<std::string> used;
    for (int i = 0; i < g_udp.iUdpDevs; ++i)
        if (entry(i).ulIpAddr != 0)
            used.push_back(ip(entry(i).ulIpAddr));
    EXPECT_EQ(used, (std::vector<std::string>{"192.168.1.20"})) << "no DoNotUse adapter, no PPP without address";
    stopCm();

    ASSERT_EQ(start({{"BindOption", "1"}, {"itf.0.AdapterName", "ppp0"}, {"itf.0.PPPRemoteAddress", "172.16.0.9"}}),
              ERR_OK);
    EXPECT_TRUE(log.contains("PPP remote address set to: <ipaddress>172.16.0.9</ipaddress>"));
    ASSERT_EQ(ip(entry(0).ulIpAddr), "172.16.0.1");
    UdpScript::get().clear();
    ASSERT_EQ(bdSend(0, {}, {1}), ERR_OK);
    std::vector<std::string> to;
    for (const Datagram &g : UdpScript::get().sent())
        to.push_back(g.to);
    EXPECT_EQ(to, (std::vector<std::string>{"172.16.0.9:1740", "172.16.0.9:1741", "172.16.0.9:1742",
                                            "172.16.0.9:1743"}));
}

TEST_F(UdpDriver, RescansFollowAdaptersThatAppearChangeAndVanish)
{
    ASSERT_EQ(start(kAnyAddress), ERR_OK);
    EXPECT_TRUE(log.contains("Network interface <interface>ether local</interface>"));
    ASSERT_EQ(ip(entry(0).ulIpAddr), "127.0.0.1");
    RTS_HANDLE local = entry(0).hNetworkInterface;
    EXPECT_FALSE(RTS_HANDLE_IS_BAD(local));

    // A real adapter comes up: registered, the pseudo-adapter removed.
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    rescan();
    std::vector<std::string> used;
    for (int i = 0; i < g_udp.iUdpDevs; ++i)
        if (entry(i).ulIpAddr != 0)
            used.push_back(ip(entry(i).ulIpAddr));
    EXPECT_EQ(used, (std::vector<std::string>{"192.168.1.20"}));

    // Its address changes: unregistered and registered anew.
    log.clear();
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.30", "255.255.255.0"}});
    rescan();
    EXPECT_TRUE(log.contains("<ipaddress>192.168.1.30</ipaddress>"));
    EXPECT_TRUE(log.contains("unregistered")) << "the old interface";
    int held = -1;
    for (int i = 0; i < g_udp.iUdpDevs; ++i)
        if (entry(i).ulIpAddr != 0)
            held = i;
    ASSERT_GE(held, 0);
    EXPECT_EQ(ip(entry(held).ulIpAddr), "192.168.1.30");
    EXPECT_EQ(ownAddress(held), (Bytes{0x02, 0x1E}));

    // It vanishes: unregistered, and the pseudo-adapter comes back.
    UdpScript::get().setInterfaces({});
    rescan();
    used.clear();
    for (int i = 0; i < g_udp.iUdpDevs; ++i)
        if (entry(i).ulIpAddr != 0)
            used.push_back(ip(entry(i).ulIpAddr));
    EXPECT_EQ(used, (std::vector<std::string>{"127.0.0.1"}));
}

// The rescan closes an entry's sockets while another thread sends through the router's entry:
// a send never goes through a socket closed or replaced under it. The rescans go on until the
// sender has sent often among them, and a sender that keeps the driver busy must not hold them
// off.
TEST_F(UdpDriver, ASenderNeverUsesASocketARescanClosed)
{
    constexpr int kRounds = 200;
    constexpr size_t kSends = 200;
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start(kAnyAddress), ERR_OK);
    UdpScript::get().slowSends = true;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        while (!done.load())
            for (int i = 0; i < 2; ++i)
                (void)bdSend(i, {0x01, 0x05}, {1, 2, 3});
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int round = 0;
    for (; (round < kRounds || UdpScript::get().sends() < kSends) && std::chrono::steady_clock::now() < until;
         ++round) {
        UdpScript::get().setInterfaces({{"eth0", round % 2 ? "192.168.1.20" : "192.168.1.30", "255.255.255.0"}});
        rescan();
    }
    done = true;
    sender.join();
    EXPECT_GE(round, kRounds) << "the rescans were held off";
    EXPECT_GE(UdpScript::get().sends(), kSends) << "the sender was held off";
    EXPECT_FALSE(UdpScript::get().staleSocket);
}

// Without a thread the communication cycle reads the sockets.
TEST_F(UdpDriver, WithoutAThreadTheCycleReceivesOnLoopback)
{
    ASSERT_EQ(start({{"MaxInterfaces", "1"}, {"itf.0.ipaddress", "127.0.0.1"}}), ERR_OK);
    EXPECT_TRUE(log.contains("Blockdriver UDP: Could not create the communication thread. Running in singletasking mode"));
    ASSERT_EQ(ownAddress(0), (Bytes{0x02, 0x01}));
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(1740);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    a.sin_port = htons(1742);
    const char data[] = {char(0xC5), 1, 2};
    ASSERT_EQ(sendto(fd, data, sizeof data, 0, reinterpret_cast<sockaddr *>(&a), sizeof a), 3);
    close(fd);
    commCycle(1);
    auto got = UdpScript::get().received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sender, (Bytes{0x00, 0x01}));
    EXPECT_EQ(got[0].data, (Bytes{0xC5, 1, 2}));
}

TEST_F(UdpDriver, AFaultInTheThreadLeavesTheDriverStopped)
{
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start(kAnyAddress, true), ERR_OK);
    RegContext ctx{0x10, 0x20, 0x30};
    EXPECT_EQ(BlkDrvUdpExceptionHandler(g_udp.hTask, 11, ctx), ERR_OK);
    EXPECT_TRUE(log.contains("*EXCEPTION* <task>BlkDrvUdp</task> <IP>0x10</IP> <BP>0x20</BP> <SP>0x30</SP>"));
    EXPECT_EQ(bdSend(0, {0x01, 0x05}, {1}), ERR_FAILED);
    EXPECT_TRUE(UdpScript::get().sent().empty());
}

// The socket component's refresh rewrites the adapter records in the communication cycle while
// the driver's thread rescans them and an application enumerates them through the IEC functions
// in a third thread: every reader sees a record as one refresh left it. The driver follows each
// address change; ThreadSanitizer watches the records' fields.
TEST_F(UdpDriver, RescansInTheThreadFollowARefreshInTheCycle)
{
    constexpr int kChanges = 12;
    UdpScript::get().setInterfaces({{"eth0", "192.168.1.20", "255.255.255.0"}});
    ASSERT_EQ(start(kAnyAddress, true), ERR_OK);
    std::atomic<bool> done{false};
    std::atomic<int> enumerated{0};
    std::thread reader([&] {
        while (!done.load()) {
            SOCK_ADAPTER_INFORMATION2 info{};
            RTS_IEC_XWORD size = sizeof info;
            RTS_IEC_RESULT r = ERR_OK;
            syssockgetfirstadapterinfo_struct first{};
            first.pAdapterInfo = &info;
            first.puxiAdapterInfoSize = &size;
            first.pResult = &r;
            syssockgetfirstadapterinfo(&first);
            for (RTS_HANDLE h = first.SysSockGetFirstAdapterInfo; !RTS_HANDLE_IS_BAD(h);) {
                size = sizeof info;
                syssockgetnextadapterinfo_struct next{};
                next.hPrevAdapter = h;
                next.pAdapterInfo = &info;
                next.puxiAdapterInfoSize = &size;
                next.pResult = &r;
                syssockgetnextadapterinfo(&next);
                h = next.SysSockGetNextAdapterInfo;
            }
            ++enumerated;
        }
    });
    for (int i = 0; i < kChanges; ++i) {
        const std::string address = i % 2 ? "192.168.1.20" : "192.168.1.30";
        log.clear();
        UdpScript::get().setInterfaces({{"eth0", address.c_str(), "255.255.255.0"}});
        // Each round refreshes the list in this thread and makes the driver's rescan due.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool followed = false;
        while (!followed && std::chrono::steady_clock::now() < until) {
            clock.advanceMs(5001);
            commCycle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            followed = log.contains("<ipaddress>" + address + "</ipaddress>");
        }
        EXPECT_TRUE(followed) << address;
    }
    done = true;
    reader.join();
    EXPECT_GT(enumerated.load(), 0);
}

} // namespace
