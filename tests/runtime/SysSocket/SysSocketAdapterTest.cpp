// The adapter list under the real manager, fed from a fixture interface list, routing table and
// resolver file: which interfaces are listed and how, a vanished adapter that returns, the IEC
// records chosen by size, the settings guard and the events around every address change, the
// older operations by name and address text, the start-up from the settings, and inside a
// private network namespace the real address change of the loopback interface.
#include "SysSocket.h"
#include "SysSocketLinux.h"

#include "CmpEventMgr.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/Process.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- the interface list the kernel would give ----

struct FakeIf
{
    // An empty name becomes a null ifa_name in setInterfaces.
    std::string name;
    unsigned flags;
    int family;  // AF_PACKET or AF_INET
    // Must be set for AF_INET, since it goes to inet_pton unchecked. A null mask is allowed and
    // leaves ifa_netmask null.
    const char *addr = nullptr;
    const char *mask = nullptr;
    std::vector<unsigned char> mac = {};
};

// Owns everything the pointers in entry refer to. Once setInterfaces has filled an element it must
// not be copied or moved, or entry would keep pointing into the old one.
struct IfStorage
{
    ifaddrs entry{};
    std::string name;
    sockaddr_storage addr{};
    sockaddr_storage mask{};
};

// A deque keeps its elements in place while it grows at the end. With a vector, a reallocation
// would leave ifa_name and ifa_addr of the earlier entries dangling.
std::deque<IfStorage> g_ifs;
bool g_ifsFail;

// Builds the storage first and links it afterwards. Clearing the old storage ends every pointer
// handed out by an earlier fakeGetIfAddrs, so call it only between refreshes.
void setInterfaces(const std::vector<FakeIf> &list)
{
    g_ifs.clear();
    for (const FakeIf &f : list) {
        g_ifs.emplace_back();
        IfStorage &s = g_ifs.back();
        s.name = f.name;
        s.entry.ifa_name = f.name.empty() ? nullptr : &s.name[0];
        s.entry.ifa_flags = f.flags;
        if (f.family == AF_PACKET) {
            auto *ll = reinterpret_cast<sockaddr_ll *>(&s.addr);
            ll->sll_family = AF_PACKET;
            // Entries without a hardware address, such as can0, get length 0, and the copy is then
            // skipped.
            ll->sll_halen = static_cast<unsigned char>(f.mac.size());
            if (!f.mac.empty())
                std::memcpy(ll->sll_addr, f.mac.data(), f.mac.size());
            s.entry.ifa_addr = reinterpret_cast<sockaddr *>(&s.addr);
        } else {
            auto *in = reinterpret_cast<sockaddr_in *>(&s.addr);
            in->sin_family = AF_INET;
            inet_pton(AF_INET, f.addr, &in->sin_addr);
            s.entry.ifa_addr = reinterpret_cast<sockaddr *>(&s.addr);
            if (f.mask != nullptr) {
                auto *m = reinterpret_cast<sockaddr_in *>(&s.mask);
                m->sin_family = AF_INET;
                inet_pton(AF_INET, f.mask, &m->sin_addr);
                s.entry.ifa_netmask = reinterpret_cast<sockaddr *>(&s.mask);
            }
        }
    }
    // Writing i + 1 < size() rather than i < size() - 1 keeps an empty list from wrapping around
    // to a huge count. The last entry keeps the null ifa_next from its initialisation and so ends
    // the chain.
    for (size_t i = 0; i + 1 < g_ifs.size(); ++i)
        g_ifs[i].entry.ifa_next = &g_ifs[i + 1].entry;
}

// With g_ifsFail set, it answers -1 and leaves *list untouched. An empty fixture is a success with
// a null list, which is a different case from an unreadable one.
int fakeGetIfAddrs(ifaddrs **list)
{
    if (g_ifsFail)
        return -1;
    *list = g_ifs.empty() ? nullptr : &g_ifs.front().entry;
    return 0;
}

// The entries belong to g_ifs and stay there for the next refresh, so there is nothing to release.
void fakeFreeIfAddrs(ifaddrs *) {}

// ---- the address and route ioctls ----

struct IoctlCall
{
    unsigned long request;
    std::string name;
    // Stays empty for the two read requests, which carry no address into the call.
    std::string addr;  // the address the call carries, as text
};

std::vector<IoctlCall> g_ioctls;
// Counts the route deletions that still succeed. Starting at 2, the calls answer 0, 0 and -1, so
// code that deletes until refused makes three calls.
int g_routeDeletesLeft;
bool g_refuseNetmask;

// Reads the bytes as an IPv4 socket address without looking at the family. The buffer starts
// empty, so a failed conversion gives an empty string.
std::string text(const sockaddr &a)
{
    char buf[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(a).sin_addr, buf, sizeof buf);
    return buf;
}

// Records the requests it knows in call order and answers from fixed values, without keeping
// state: an address set here is not what a later SIOCGIFADDR returns. The descriptor is ignored.
int fakeIoctl(int, unsigned long request, void *arg)
{
    // The route requests have to be sorted out first, because their argument is an rtentry while
    // the remaining ones pass an ifreq.
    if (request == SIOCADDRT || request == SIOCDELRT) {
        auto *rt = static_cast<rtentry *>(arg);
        // rt_dev becomes a std::string here, so a route request must name its device, a deletion
        // included.
        g_ioctls.push_back({request, rt->rt_dev, text(rt->rt_gateway)});
        if (request == SIOCDELRT)
            return g_routeDeletesLeft-- > 0 ? 0 : -1;
        return 0;
    }
    auto *req = static_cast<ifreq *>(arg);
    switch (request) {
    case SIOCGIFADDR:
        inet_pton(AF_INET, "192.168.1.10", &reinterpret_cast<sockaddr_in &>(req->ifr_addr).sin_addr);
        req->ifr_addr.sa_family = AF_INET;
        g_ioctls.push_back({request, req->ifr_name, ""});
        return 0;
    case SIOCGIFNETMASK:
        inet_pton(AF_INET, "255.255.255.0", &reinterpret_cast<sockaddr_in &>(req->ifr_netmask).sin_addr);
        g_ioctls.push_back({request, req->ifr_name, ""});
        return 0;
    case SIOCSIFADDR:
        g_ioctls.push_back({request, req->ifr_name, text(req->ifr_addr)});
        return 0;
    case SIOCSIFNETMASK:
        g_ioctls.push_back({request, req->ifr_name, text(req->ifr_netmask)});
        // The call is recorded before it is refused, so a refused mask still counts in g_ioctls.
        return g_refuseNetmask ? -1 : 0;
    default:
        return -1;
    }
}

const SysSocketOsCalls kFake = {fakeGetIfAddrs, fakeFreeIfAddrs, fakeIoctl};

// Reduces the log to its request codes, so that a test can compare the whole order of calls in one
// step.
std::vector<unsigned long> requests()
{
    std::vector<unsigned long> v;
    for (const IoctlCall &c : g_ioctls)
        v.push_back(c.request);
    return v;
}

constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

// The order matters, because the tests expect indexes by first appearance: lo 0, eth0 1, wlan0 2
// and eth0:1 3. The alias comes last as it has no AF_PACKET entry. The second eth0 address
// provokes the duplicate message, and wlan0 has no IPv4 entry at all.
std::vector<FakeIf> standardInterfaces()
{
    return {
        {"lo", kUp | IFF_LOOPBACK, AF_PACKET, nullptr, nullptr, {0, 0, 0, 0, 0, 0}},
        {"eth0", kUp, AF_PACKET, nullptr, nullptr, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"can0", kUp, AF_PACKET},
        {"vcan1", kUp, AF_PACKET},
        {"wlan0", kUp, AF_PACKET, nullptr, nullptr, {0x02, 0, 0, 0, 0, 9}},
        {"lo", kUp | IFF_LOOPBACK, AF_INET, "127.0.0.1", "255.0.0.0"},
        {"eth0", kUp, AF_INET, "192.168.1.10", "255.255.255.0"},
        {"eth0", kUp, AF_INET, "192.168.1.11", "255.255.0.0"},
        {"eth0:1", kUp, AF_INET, "10.0.0.5", "255.0.0.0"},
        {"can0", kUp, AF_INET, "10.9.9.9", "255.0.0.0"},
        {"", kUp, AF_INET, "10.8.8.8", "255.0.0.0"},  // stands for an entry without a name
    };
}

const char kRoutes[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
    "eth0\tZZZZ\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t1FE01A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "wlan0\t00000000\t0201A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";

const char kResolver[] =
    "# resolver\n"
    "search example.org\n"
    "nameserver 192.168.1.53\n"
    "nameserver fe80::1\n"
    "nameserver 192.168.1.54\n"
    "lonely\n";

// Widens byte by byte, which is right for ASCII names only.
std::u16string wide(const char *s)
{
    std::u16string w;
    for (; *s; ++s)
        w.push_back(static_cast<char16_t>(*s));
    return w;
}

std::u16string nameOf(const SOCK_ADAPTER_INFO *a)
{
    return a->pwszName != nullptr ? std::u16string(a->pwszName) : std::u16string();
}

INADDR addr(const char *s)
{
    INADDR a{};
    inet_pton(AF_INET, s, &a.S_un.S_addr);
    return a;
}

std::string text(INADDR a)
{
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a.S_un.S_addr, buf, sizeof buf);
    return buf;
}

// Follows the list to its end and checks the closing result as well: ERR_FAILED if there was no
// first adapter, ERR_END_OF_OBJECT after at least one. Use it only while the component runs, as
// otherwise the result is ERR_NOTINITIALIZED and the check fails. The pointers lead to the
// component's own blocks, not to copies.
std::vector<const SOCK_ADAPTER_INFO *> enumerate()
{
    std::vector<const SOCK_ADAPTER_INFO *> v;
    RTS_RESULT r = 99;
    SOCK_ADAPTER_INFO *a = SysSockGetFirstAdapterInfo(&r);
    while (a != nullptr) {
        v.push_back(a);
        a = SysSockGetNextAdapterInfo(a, &r);
    }
    EXPECT_EQ(r, v.empty() ? (RTS_RESULT)ERR_FAILED : (RTS_RESULT)ERR_END_OF_OBJECT);
    return v;
}

// Each call walks the whole list again, so it reflects the latest refresh and repeats the result
// check of enumerate().
const SOCK_ADAPTER_INFO *find(const char *name)
{
    for (const SOCK_ADAPTER_INFO *a : enumerate())
        if (nameOf(a) == wide(name))
            return a;
    return nullptr;
}

// What listeners of the four change events saw, and what the before-listeners answer.
struct Seen
{
    RTS_UI32 event;
    std::u16string adapter;
    // Taken after the listener has put in its own answer, so for a before-event it holds the
    // verdict that the listener leaves behind.
    RTS_RESULT result;
};
std::vector<Seen> g_seen;
RTS_RESULT g_beforeAnswer;  // 0: leave the record alone

// One callback serves all four events. The parameter id, not the event id, decides the cast,
// because the before-event and after-event of a change share one structure.
void onChange(EventParam *p)
{
    RTS_RESULT *result;
    std::u16string name;
    if (p->usParamId == EVTPARAMID_SysSocket_SetIpAndMask) {
        auto *e = static_cast<EVTPARAM_SysSocket_SetIpAndMask *>(p->pParameter);
        result = &e->rResult;
        name = e->pwszAdapterName;
    } else {
        auto *e = static_cast<EVTPARAM_SysSocket_SetGateway *>(p->pParameter);
        result = &e->rResult;
        name = e->pwszAdapterName;
    }
    bool before = p->EventId == EVT_SysSocket_BeforeSetIpAndMask || p->EventId == EVT_SysSocket_BeforeSetGateway;
    // Only before-events may be answered. Overwriting the result of an after-event would hide the
    // outcome that the tests want to see.
    if (before && g_beforeAnswer != 0)
        *result = g_beforeAnswer;
    g_seen.push_back({p->EventId, name, *result});
}

std::vector<RTS_UI32> g_additionalInfo;
void onAdditionalInfo(EventParam *p)
{
    // Keeps the index and not the pointer, so the order of calls can be compared with plain
    // numbers.
    g_additionalInfo.push_back(static_cast<EVTPARAM_SysSocket_GetAdditionalAdapterInfo *>(p->pParameter)
                                   ->pAdapter->ui32Index);
}

class Adapters : public rtstest::CmRuntimeFixture
{
protected:
    // Puts the fakes and fixture files in place but starts nothing. A test can therefore look at
    // the state before start-up, and start() already reads the fixtures.
    void SetUp() override
    {
        setInterfaces(standardInterfaces());
        g_ifsFail = false;
        g_ioctls.clear();
        g_routeDeletesLeft = 2;
        g_refuseNetmask = false;
        g_seen.clear();
        g_beforeAnswer = 0;
        g_additionalInfo.clear();
        SysSockOsSetCalls(&kFake);
        SysSockOsSetRoutePath(dir.write("route", kRoutes).c_str());
        SysSockOsSetResolverPath(dir.write("resolv.conf", kResolver).c_str());
    }
    // Adapter 0 allows changes to eth0 and adapter 1 forbids them for lo. The extra text continues
    // the same section, so it can add keys to these two or open adapter 2. It needs its own line
    // ends.
    void start(const std::string &extra = "")
    {
        std::string ini = dir.write("rt.cfg", "[SysSocket]\nAdapter.0.Name=eth0\nAdapter.0.EnableSetIpAndMask=1\n"
                                              "Adapter.1.Name=lo\nAdapter.1.EnableSetIpAndMask=0\n" +
                                                  extra);
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysSocket", SysSocket__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
    }
    // Needs a running event manager, so call it after start(); changes made during start-up are
    // not seen. Each handle is kept only once its callback is registered, so TearDown can undo
    // both steps for all it finds.
    void listen()
    {
        RTS_RESULT r;
        for (RTS_UI32 id : {EVT_SysSocket_BeforeSetIpAndMask, EVT_SysSocket_AfterSetIpAndMask,
                            EVT_SysSocket_BeforeSetGateway, EVT_SysSocket_AfterSetGateway}) {
            RTS_HANDLE h = EventOpen(id, CMPID_SysSocket, &r);
            ASSERT_EQ(r, (RTS_RESULT)ERR_OK) << id;
            ASSERT_EQ(EventRegisterCallbackFunction(h, onChange, 0), (RTS_RESULT)ERR_OK);
            m_events.push_back(h);
        }
    }
    // Callbacks and handles go before the base fixture shuts down, while the event calls can still
    // be served. The fakes are taken out last, so anything the shut-down does still meets them and
    // not the real system.
    void TearDown() override
    {
        for (RTS_HANDLE h : m_events) {
            EventUnregisterCallbackFunction(h, onChange);
            EventClose(h);
        }
        CmRuntimeFixture::TearDown();
        SysSockOsSetCalls(nullptr);
        SysSockOsSetRoutePath(nullptr);
        SysSockOsSetResolverPath(nullptr);
    }
    rtstest::TempDir dir;
    std::vector<RTS_HANDLE> m_events;
};

TEST_F(Adapters, ListedFromTheInterfaceListRoutesAndResolver)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockGetFirstAdapterInfo(&r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOTINITIALIZED) << "no list before start-up";
    start();
    auto list = enumerate();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(nameOf(list[0]), u"lo");
    EXPECT_EQ(nameOf(list[1]), u"eth0");
    EXPECT_EQ(nameOf(list[2]), u"wlan0");
    EXPECT_EQ(nameOf(list[3]), u"eth0:1") << "can0 and vcan1 are never listed";
    // The indexes have no gaps, although can0, vcan1 and the nameless entry were in the source
    // list.
    for (RTS_UI32 i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->ui32Index, i);
        EXPECT_EQ(list[i]->ui32StructSize, sizeof(SOCK_ADAPTER_INFO));
        EXPECT_EQ(list[i]->ui32Version, 2u);
        EXPECT_TRUE(list[i]->ui32Flags & SOCK_ADAPTER_FLAG_PRESENT);
    }

    const SOCK_ADAPTER_INFO *lo = list[0], *eth = list[1], *wlan = list[2], *alias = list[3];
    EXPECT_EQ(lo->ui16Type, SOCK_ADAPTER_TYPE_LOOPBACK);
    EXPECT_EQ(text(lo->IpAddr), "127.0.0.1");
    EXPECT_FALSE(lo->ui32Flags & SOCK_ADAPTER_FLAG_SETIP_ALLOWED) << "settings say 0";

    EXPECT_EQ(eth->ui16Type, SOCK_ADAPTER_TYPE_ETHERNET);
    EXPECT_EQ(text(eth->IpAddr), "192.168.1.10") << "the first of two addresses";
    EXPECT_EQ(text(eth->NetMask), "255.255.255.0");
    const unsigned char mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(std::memcmp(eth->aui8Mac, mac, 6), 0);
    // Compares all flags except PRESENT, so it also proves that eth0 is neither disabled nor
    // virtual.
    EXPECT_EQ(eth->ui32Flags & ~SOCK_ADAPTER_FLAG_PRESENT, SOCK_ADAPTER_FLAG_SETIP_ALLOWED | SOCK_ADAPTER_FLAG_GATEWAY_VALID |
                                            SOCK_ADAPTER_FLAG_DNS_VALID);
    EXPECT_EQ(text(eth->DefaultGateway), "192.168.1.1") << "unparsable and overlong fields are skipped";
    EXPECT_EQ(text(eth->PrimaryNameServer), "192.168.1.53");
    EXPECT_EQ(text(eth->SecondaryNameServer), "192.168.1.54");
    EXPECT_EQ(eth->pwszDNSSuffix, nullptr);

    EXPECT_EQ(wlan->ui16Type, SOCK_ADAPTER_TYPE_WIRELESS);
    EXPECT_EQ(wlan->IpAddr.S_un.S_addr, 0u);
    EXPECT_TRUE(wlan->ui32Flags & SOCK_ADAPTER_FLAG_DISABLED) << "no IPv4 address";
    EXPECT_EQ(text(wlan->DefaultGateway), "192.168.1.2");

    // Masks two flags and expects one: the alias is virtual and, having an address, not disabled.
    EXPECT_EQ(alias->ui32Flags & (SOCK_ADAPTER_FLAG_VIRTUAL | SOCK_ADAPTER_FLAG_DISABLED),
              SOCK_ADAPTER_FLAG_VIRTUAL);
    EXPECT_EQ(text(alias->IpAddr), "10.0.0.5");
    EXPECT_EQ(alias->DefaultGateway.S_un.S_addr, 0u);

    EXPECT_EQ(log.count("Duplicate IP detected. Skipping second one."), 1u);
    // Two more refreshes each meet the second eth0 address again. The address must stay the first
    // one, and the message count must stay at 1.
    clock.advanceMs(5000);
    commCycle();
    clock.advanceMs(5000);
    commCycle();
    EXPECT_EQ(text(eth->IpAddr), "192.168.1.10");
    EXPECT_EQ(log.count("Duplicate IP detected. Skipping second one."), 1u) << "once per process";
}

TEST_F(Adapters, AVanishedAdapterIsSkippedAndReturnsWithItsIndex)
{
    start();
    const SOCK_ADAPTER_INFO *eth = find("eth0");
    ASSERT_NE(eth, nullptr);
    RTS_UI32 index = eth->ui32Index;

    auto without = standardInterfaces();
    // Removes the packet entry and both address entries of eth0. The alias eth0:1 has a different
    // name and stays, which leaves three listed adapters.
    without.erase(std::remove_if(without.begin(), without.end(), [](const FakeIf &f) { return f.name == "eth0"; }),
                  without.end());
    setInterfaces(without);
    // The two steps add up to exactly 5000 ms: nothing happens at 4999, and the refresh comes with
    // the next millisecond.
    clock.advanceMs(4999);
    commCycle();
    EXPECT_NE(find("eth0"), nullptr) << "the cycle refreshes every 5000 ms only";
    clock.advanceMs(1);
    commCycle();
    EXPECT_EQ(find("eth0"), nullptr);
    EXPECT_EQ(eth->ui32Flags & SOCK_ADAPTER_FLAG_PRESENT, 0u) << "the block stays valid";

    // The adapter count was already 3, so this separates keeping the list from emptying it on a
    // failed read.
    g_ifsFail = true;
    clock.advanceMs(5000);
    commCycle();
    EXPECT_EQ(enumerate().size(), 3u) << "an unreadable list leaves the list as it was";
    g_ifsFail = false;

    setInterfaces(standardInterfaces());
    clock.advanceMs(5000);
    commCycle();
    // Compares the address of the block: callers may hold such a pointer while the adapter is away
    // and find it filled again.
    EXPECT_EQ(find("eth0"), eth);
    EXPECT_EQ(eth->ui32Index, index);
    EXPECT_EQ(enumerate().size(), 4u);

    RTS_RESULT r = 99;
    EXPECT_EQ(SysSockGetNextAdapterInfo(nullptr, &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    // A block that was never in the list is refused like a null pointer, so a caller cannot
    // continue from its own copy.
    SOCK_ADAPTER_INFO stranger{};
    EXPECT_EQ(SysSockGetNextAdapterInfo(&stranger, &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER) << "only adapters of the list are followed";

    stopCm();
    EXPECT_EQ(SysSockGetFirstAdapterInfo(&r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOTINITIALIZED) << "no list after shut-down";
}

TEST_F(Adapters, EveryRefreshAsksListenersForMoreInformation)
{
    start();
    RTS_RESULT r;
    RTS_HANDLE h = EventOpen(EVT_SysSocket_GetAdditionalAdapterInfo, CMPID_SysSocket, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_EQ(EventRegisterCallbackFunction(h, onAdditionalInfo, 0), (RTS_RESULT)ERR_OK);
    clock.advanceMs(5000);
    commCycle();
    // The event is opened after start(), so one refresh is recorded. lo gives 0, the two eth0
    // addresses give 1 twice and eth0:1 gives 3. Index 2 is missing because wlan0 has no IPv4
    // entry.
    EXPECT_EQ(g_additionalInfo, (std::vector<RTS_UI32>{0, 1, 1, 3})) << "once per IPv4 entry";
    EventUnregisterCallbackFunction(h, onAdditionalInfo);
    EventClose(h);
}

struct IecCase
{
    const char *name;
    RTS_IEC_XWORD size;
    RTS_RESULT result;
    // The size goes in and comes out: on success it is the size of the record chosen, on refusal
    // the value stays as given.
    RTS_IEC_XWORD sizeAfter;
};

// The rows surround both limits. From 1064 bytes the first record fits and from 1588 the second;
// 1200 therefore still gets the 1064 one, and 2000 does not get more than 1588.
const IecCase kIec[] = {
    {"Below1064", 1000, ERR_BUFFERSIZE, 1000},
    {"Exactly1064", 1064, ERR_OK, 1064},
    {"Between", 1200, ERR_OK, 1064},
    {"Exactly1588", 1588, ERR_OK, 1588},
    {"Above", 2000, ERR_OK, 1588},
};

class IecAdapters : public Adapters, public ::testing::WithParamInterface<IecCase>
{
};

TEST_P(IecAdapters, SizePicksTheRecord)
{
    start();
    const IecCase &c = GetParam();
    // One byte more than the largest size in the table, so that buf[c.size] is a valid guard byte
    // even for 2000.
    std::vector<unsigned char> buf(2001, 0xAA);
    RTS_IEC_XWORD size = c.size;
    RTS_RESULT r = 99;
    syssockgetfirstadapterinfo_struct f{buf.data(), &size, &r, nullptr};
    syssockgetfirstadapterinfo(&f);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(size, c.sizeAfter);
    // Holds for the refused size as well: with 1000 bytes the buffer is cleared although no record
    // is written.
    EXPECT_EQ(buf[c.size - 1], 0) << "zeroed over the given size";
    EXPECT_EQ(buf[c.size], 0xAA) << "nothing written past the given size";
    if (c.result != ERR_OK) {
        EXPECT_EQ(f.SysSockGetFirstAdapterInfo, RTS_INVALID_HANDLE);
        return;
    }
    auto *v1 = reinterpret_cast<SOCK_ADAPTER_INFORMATION *>(buf.data());
    EXPECT_EQ(v1->udiStructSize, c.sizeAfter);
    EXPECT_EQ(v1->udiVersion, c.sizeAfter == 1588 ? 2u : 1u);
    EXPECT_EQ(std::u16string(v1->wsName), u"lo");
    EXPECT_EQ(text(v1->IpAddr), "127.0.0.1");

    // The first call may have lowered the size, for example from 1200 to 1064, so the original
    // value is put back before the next one.
    size = c.size;
    syssockgetnextadapterinfo_struct n{f.SysSockGetFirstAdapterInfo, buf.data(), &size, &r, nullptr};
    syssockgetnextadapterinfo(&n);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::u16string(v1->wsName), u"eth0");
    if (c.sizeAfter == 1588) {
        auto *v2 = reinterpret_cast<SOCK_ADAPTER_INFORMATION2 *>(buf.data());
        EXPECT_EQ(text(v2->PrimaryNameServer), "192.168.1.53");
        EXPECT_EQ(text(v2->SecondaryNameServer), "192.168.1.54");
        EXPECT_EQ(v2->wsDNSSuffix[0], 0);
    }
    // The last call delivered eth0, so two more steps reach wlan0 and eth0:1. The step after the
    // loop then runs off the end of the four adapters.
    for (int i = 0; i < 2; ++i) {
        n.hPrevAdapter = n.SysSockGetNextAdapterInfo;
        syssockgetnextadapterinfo(&n);
    }
    n.hPrevAdapter = n.SysSockGetNextAdapterInfo;
    syssockgetnextadapterinfo(&n);
    EXPECT_EQ(r, (RTS_RESULT)ERR_END_OF_OBJECT);
    EXPECT_EQ(n.SysSockGetNextAdapterInfo, RTS_INVALID_HANDLE);
}

INSTANTIATE_TEST_SUITE_P(Rows, IecAdapters, ::testing::ValuesIn(kIec),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Adapters, IecEnumerationRefusesMissingRecords)
{
    start();
    RTS_RESULT r = 99;
    // A size that would do for the first record, so the refusal comes from the null record pointer
    // alone.
    RTS_IEC_XWORD size = 1064;
    syssockgetfirstadapterinfo_struct f{nullptr, &size, &r, nullptr};
    syssockgetfirstadapterinfo(&f);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(f.SysSockGetFirstAdapterInfo, RTS_INVALID_HANDLE);
}

TEST_F(Adapters, ChangesNeedTheSettingsAndAreAnnouncedAround)
{
    start();
    listen();
    // The calls take pointers to writable text, hence named strings and &lo[0] instead of
    // literals.
    std::u16string lo = u"lo", eth = u"eth0";
    INADDR ip = addr("192.168.1.20"), mask = addr("255.255.255.0"), zero{};

    // A refusal by the settings is announced like a change: the before-event already carries
    // ERR_NOT_ALLOWED, which gives a listener the chance to replace it.
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(&lo[0], &ip, &mask), (RTS_RESULT)ERR_NOT_ALLOWED);
    EXPECT_TRUE(g_ioctls.empty());
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].event, EVT_SysSocket_BeforeSetIpAndMask);
    EXPECT_EQ(g_seen[0].adapter, u"lo");
    EXPECT_EQ(g_seen[0].result, (RTS_RESULT)ERR_NOT_ALLOWED);
    EXPECT_EQ(g_seen[1].event, EVT_SysSocket_AfterSetIpAndMask);
    EXPECT_EQ(g_seen[1].result, (RTS_RESULT)ERR_NOT_ALLOWED);

    g_seen.clear();
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(&eth[0], &ip, &mask), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(g_ioctls.size(), 3u);
    // The old address is read before anything is written, since it is needed again if the mask is
    // refused.
    EXPECT_EQ(requests(), (std::vector<unsigned long>{SIOCGIFADDR, SIOCSIFADDR, SIOCSIFNETMASK}));
    EXPECT_EQ(g_ioctls[1].name, "eth0");
    EXPECT_EQ(g_ioctls[1].addr, "192.168.1.20");
    EXPECT_EQ(g_ioctls[2].addr, "255.255.255.0");
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].result, (RTS_RESULT)ERR_OK);

    g_ioctls.clear();
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(&eth[0], &zero, &mask), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(requests(), (std::vector<unsigned long>{SIOCGIFADDR, SIOCSIFADDR})) << "address 0 skips the mask";

    g_ioctls.clear();
    g_refuseNetmask = true;
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(&eth[0], &ip, &mask), (RTS_RESULT)ERR_FAILED);
    ASSERT_EQ(g_ioctls.size(), 4u);
    EXPECT_EQ(g_ioctls[3].request, (unsigned long)SIOCSIFADDR);
    EXPECT_EQ(g_ioctls[3].addr, "192.168.1.10") << "a refused mask puts the old address back";
    g_refuseNetmask = false;

    g_ioctls.clear();
    g_seen.clear();
    // Uses lo, which the settings forbid: the listener's answer replaces that refusal, and both
    // the after-event and the caller get ERR_OK.
    g_beforeAnswer = ERR_SOCK_SETIP_DONE;
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(&lo[0], &ip, &mask), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(g_ioctls.empty()) << "a listener that made the change itself skips the OS";
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].result, (RTS_RESULT)ERR_OK);

    // The opposite direction: eth0 is allowed by the settings, and the listener's answer still
    // stops the change before any ioctl.
    g_beforeAnswer = ERR_NOT_ALLOWED;
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(&eth[0], &ip, &mask), (RTS_RESULT)ERR_NOT_ALLOWED);
    EXPECT_TRUE(g_ioctls.empty()) << "a listener may forbid";
    g_beforeAnswer = 0;

    // 24 characters, while a Linux interface name holds at most 15 plus the terminator.
    std::u16string longName = u"an-adapter-name-too-long";
    EXPECT_EQ(SysSockSetIpAddressAndNetMask(nullptr, &ip, &mask), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockCheckAdapterForIpChangeEnable(nullptr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSockCheckAdapterForIpChangeEnable(&longName[0]), (RTS_RESULT)ERR_NOT_ALLOWED);
    g_ioctls.clear();
    // These two operations are called directly, without the settings check in front, so they have
    // to reject the name themselves. Cutting it short instead could hit another interface.
    EXPECT_EQ(SysSockOSSetIpAddressAndNetMask(&longName[0], &ip, &mask), (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_EQ(SysSockOSSetDefaultGateway(&longName[0], &ip), (RTS_RESULT)ERR_NO_OBJECT);
    EXPECT_TRUE(g_ioctls.empty()) << "a name the kernel cannot take never reaches it";
}

TEST_F(Adapters, GatewayChangeRemovesTheDefaultRoutesFirst)
{
    start();
    listen();
    std::u16string lo = u"lo", eth = u"eth0";
    INADDR gw = addr("192.168.1.254"), zero{};
    EXPECT_EQ(SysSockSetDefaultGateway(&lo[0], &gw), (RTS_RESULT)ERR_NOT_ALLOWED);
    EXPECT_TRUE(g_ioctls.empty());

    g_seen.clear();
    EXPECT_EQ(SysSockSetDefaultGateway(&eth[0], &gw), (RTS_RESULT)ERR_OK);
    // With two deletions granted, the third is the refused one that ends the loop. The new route
    // is added only afterwards, so no older default route remains beside it.
    EXPECT_EQ(requests(), (std::vector<unsigned long>{SIOCDELRT, SIOCDELRT, SIOCDELRT, SIOCADDRT}))
        << "deleted until refused";
    EXPECT_EQ(g_ioctls.back().name, "eth0");
    EXPECT_EQ(g_ioctls.back().addr, "192.168.1.254");
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].event, EVT_SysSocket_BeforeSetGateway);
    EXPECT_EQ(g_seen[1].event, EVT_SysSocket_AfterSetGateway);

    g_ioctls.clear();
    // More successes than the loop may use, so only its own limit can end it. The test accepts any
    // limit up to 64.
    g_routeDeletesLeft = 1000;
    EXPECT_EQ(SysSockSetDefaultGateway(&eth[0], &zero), (RTS_RESULT)ERR_OK);
    EXPECT_GE(g_ioctls.size(), 1u);
    EXPECT_LE(g_ioctls.size(), 64u) << "a kernel that never refuses does not hang the call";
    for (const IoctlCall &c : g_ioctls)
        EXPECT_EQ(c.request, (unsigned long)SIOCDELRT) << "gateway 0 only removes";
}

TEST_F(Adapters, OlderOperationsByNameAndAddressTextAreGuardedToo)
{
    start();
    char lo[] = "lo", eth[] = "eth0", ip[] = "192.168.1.30", bad[] = "192.168.1", loIp[] = "127.0.0.1",
         ethIp[] = "192.168.1.10", none[] = "9.9.9.9", mask[] = "255.255.0.0", tooLong[] = "sixteen-chars-xx";
    EXPECT_EQ(SysSockSetIPAddress(lo, ip), (RTS_RESULT)ERR_NOT_ALLOWED);
    EXPECT_EQ(SysSockSetSubnetMask(loIp, mask), (RTS_RESULT)ERR_NOT_ALLOWED);
    EXPECT_TRUE(g_ioctls.empty());
    EXPECT_EQ(SysSockSetIPAddress(eth, bad), (RTS_RESULT)ERR_PARAMETER) << "never 255.255.255.255";
    // The name has 16 characters, one more than fits beside the terminator.
    EXPECT_EQ(SysSockSetIPAddress(tooLong, ip), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_TRUE(g_ioctls.empty());

    syssocksetipaddress_struct t{eth, ip, 99};
    syssocksetipaddress(&t);
    EXPECT_EQ(t.SysSockSetIPAddress, (RTS_RESULT)ERR_OK);
    // Unlike the newer setter, this one neither reads the old address nor sets a mask: a single
    // ioctl is expected.
    ASSERT_EQ(g_ioctls.size(), 1u);
    EXPECT_EQ(g_ioctls[0].addr, "192.168.1.30");

    g_ioctls.clear();
    EXPECT_EQ(SysSockSetSubnetMask(ethIp, mask), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(g_ioctls.size(), 1u);
    EXPECT_EQ(g_ioctls[0].name, "eth0");
    EXPECT_EQ(g_ioctls[0].addr, "255.255.0.0");
    EXPECT_EQ(SysSockSetSubnetMask(none, mask), (RTS_RESULT)ERR_FAILED);

    char out[16];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(SysSockGetSubnetMask(ethIp, out, sizeof out), (RTS_RESULT)ERR_OK);
    EXPECT_STREQ(out, "255.255.255.0");
    std::memset(out, 'x', sizeof out);
    // With room for 3 bytes, the text is 255 with no terminator, and the fourth byte keeps its x.
    // That is why the result is compared by length and not as a C string.
    EXPECT_EQ(SysSockGetSubnetMask(ethIp, out, 3), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(out, 4), "255x") << "cut to the given length";
    EXPECT_EQ(SysSockGetSubnetMask(none, out, sizeof out), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(SysSockGetSubnetMask(ethIp, out, 0), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Adapters, StartUpAppliesTheConfiguredAddressesAndGateway)
{
    // Adapter 0 has a full set of values, adapter 1 an address that cannot be parsed, and adapter
    // 2 an empty name. Only the first may lead to address or route calls.
    start("Adapter.0.ipaddress=192.168.1.40\nAdapter.0.subnetmask=255.255.255.0\nAdapter.0.gateway=192.168.1.1\n"
          "Adapter.1.ipaddress=oops\nAdapter.1.subnetmask=255.0.0.0\n"
          "Adapter.2.Name=\nAdapter.2.ipaddress=1.2.3.4\n");
    std::vector<std::string> setAddr;
    // Deletions and mask calls are left out, so the comparison shows just the values applied: the
    // address first, then the gateway.
    for (const IoctlCall &c : g_ioctls)
        if (c.request == SIOCSIFADDR || c.request == SIOCADDRT)
            setAddr.push_back(c.name + " " + c.addr);
    EXPECT_EQ(setAddr, (std::vector<std::string>{"eth0 192.168.1.40", "eth0 192.168.1.1"}));
}

// ---- the real kernel, inside a private network namespace ----

int loopbackUp()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    int r = ioctl(fd, SIOCGIFFLAGS, &ifr);
    ifr.ifr_flags |= IFF_UP;
    if (r == 0)
        r = ioctl(fd, SIOCSIFFLAGS, &ifr);
    close(fd);
    return r;
}

// Asks the kernel through its own socket and not through the tested code. A failure gives an empty
// string, which equals none of the expected addresses.
std::string loopbackAddress()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    int r = ioctl(fd, SIOCGIFADDR, &ifr);
    close(fd);
    return r == 0 ? text(ifr.ifr_addr) : "";
}

TEST_F(Adapters, InsideANamespaceTheSettersChangeTheLoopbackAddress)
{
    // Adapter 1 from start() forbids changes to lo, while this further entry for the same name
    // allows them. The setters below can succeed only if the allowing entry counts.
    start("Adapter.2.Name=lo\nAdapter.2.EnableSetIpAndMask=1\n");
    // The returned number tells which step failed, and 0 means that all of them passed.
    RTS_RUN_IN_NETNS([] {
        // Null brings back the real system calls. Start-up above still ran on the fakes, so the
        // host's own interfaces were not touched by it.
        SysSockOsSetCalls(nullptr);
        if (loopbackUp() != 0)
            return 1;
        std::u16string lo = u"lo";
        INADDR ip = addr("127.0.0.2"), mask = addr("255.0.0.0");
        if (SysSockSetIpAddressAndNetMask(&lo[0], &ip, &mask) != ERR_OK)
            return 2;
        if (loopbackAddress() != "127.0.0.2")
            return 3;
        // Looks up the mask by the address just set, so it also shows that the lookup sees the
        // kernel's current state.
        char ipText[] = "127.0.0.2", out[16] = "";
        if (SysSockGetSubnetMask(ipText, out, sizeof out) != ERR_OK || std::string(out) != "255.0.0.0")
            return 4;
        char loName[] = "lo", back[] = "127.0.0.3";
        if (SysSockSetIPAddress(loName, back) != ERR_OK || loopbackAddress() != "127.0.0.3")
            return 5;
        return 0;
    });
}

} // namespace
