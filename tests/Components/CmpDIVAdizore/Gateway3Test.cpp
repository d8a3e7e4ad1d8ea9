// The V3 connection through a gateway over a scripted gateway client: construction and the
// driver match, Open with its address resolution and channel, the exchange, and the network
// scan, with the client's callbacks coming from its own cycle thread.
#include "FakeGwClient.h"
#include "HandlerRuntime.h"
#include "ScanClient.h"
#include "V3Params.h"

#include <PLCComFactory.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using plchtest::FakeGwClient;
using plchtest::Params;

// Copies the text unit by unit into a u16string, so the tests can compare driver and parameter
// names with u"" literals whatever the width of RTS_WCHAR. A null pointer gives an empty string.
std::u16string wide(const RTS_WCHAR *p)
{
    std::u16string s;
    for (; p != nullptr && *p != 0; p++)
        s.push_back(static_cast<char16_t>(*p));
    return s;
}

// Inherits the constructors and overrides nothing, so the tests run the connection's own code. The
// using lines only lift members to public, to be read after a call or set before one.
class Probe : public CPLCComGateway3
{
public:
    using CPLCComGateway3::CPLCComGateway3;
    using CPLCComGateway3::m_Gw3CommInfo;
    using CPLCComGateway3::m_iNumNodesAnswered;
    using CPLCComGateway3::m_PlcAddress;
    using CPLCComGateway3::m_Status;
    using CPLCComGateway3::m_ulBufferSize;
    using CPLCComGateway3::m_SendPdu;
    using CPLCComGateway3::m_bEncryptedCommunicationPossible;
    using CPLCComGateway3::m_hSecureChannel;
    using CPLCComGateway3::ResolveNodename;
};

// Describes the gateway and, in params, the rows of the device description. The controller's
// address is a row of its own ("IpAddress"), apart from the gateway's address and port here, even
// where a test gives both the same numbers. A null device or address is handed on as null.
struct GwSetup
{
    const char *device = "Tcp/Ip";
    const char *address = "10.0.0.7";
    uint32_t port = 1217;
    std::vector<std::pair<std::string, std::string>> params;
};

// Keeps the three lifetimes the tests depend on: the runtime handler, whose log file the objects
// write to, the scripted client they call, and the objects themselves. A test sets up the fake's
// script, calls make(), drives the object, then reads the fake's books and the log.
class Gateway3 : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        runtime = loggingHandler("H");
        ASSERT_EQ(runtime->SetLogFile(dir.file("gw.log").c_str()), RESULT_OK);
        // The fake has to live before the first make(), as the version and driver checks run
        // during construction.
        fake = std::make_unique<FakeGwClient>();
        // The shared-memory driver stands first, so a TCP object finds its match only if the
        // search goes on past the first entry.
        fake->drivers = {FakeGwClient::shmDriver(), FakeGwClient::tcpDriver()};
    }
    void TearDown() override
    {
        // The objects go first: a destructor may still wait for requests that the fake's cycle
        // thread has to end, and it may write to the runtime's log.
        objects.clear();
        runtime.reset();  // a scan object of the handler still calls the fake
        fake.reset();
        HandlerRuntime::TearDown();
    }
    Probe &make(const GwSetup &s)
    {
        // The description is kept in the fixture because the object gets a pointer into it. Both
        // vectors hold unique_ptrs, so earlier descriptions and returned Probe references stay
        // valid when a later make() grows them.
        params.push_back(std::make_unique<Params>(s.params));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.ulTimeout = 1000;
        config.ulNumTries = 2;
        config.gwc = new GatewayConnection();
        config.gwc->pszDeviceName = s.device != nullptr ? UtlStrDup(s.device) : nullptr;
        config.gwc->pszAddress = s.address != nullptr ? UtlStrDup(s.address) : nullptr;
        config.gwc->ulPort = s.port;
        objects.push_back(std::make_unique<Probe>(&config, &params.back()->desc, nullptr, nullptr, nullptr, nullptr,
                                                  runtime->GetLogFile()));
        return *objects.back();
    }
    // Reads the file anew at each call, so a loop that polls logged() sees lines written meanwhile
    // by another thread.
    std::string logText() const { return plchtest::readFile(dir.file("gw.log")); }
    bool logged(const std::string &part) const { return logText().find(part) != std::string::npos; }
    // Looks at gateways and channels only. Requests have books of their own, keptRequests() and
    // pendingRequests(), which a test must check itself where they matter.
    void expectNothingOpen()
    {
        EXPECT_TRUE(fake->gateways().empty());
        EXPECT_TRUE(fake->channels().empty());
    }
    static FakeGwClient::Node node(std::vector<RTS_UI16> address, std::vector<RTS_UI16> parent = {})
    {
        FakeGwClient::Node n;
        // Turns each component into its travelling byte order, so a test can write plain numbers:
        // node({1, 0xA3}) is shown as "0001.00A3". The vectors are taken by value, so the caller's
        // are not changed.
        for (RTS_UI16 &c : address)
            c = FakeGwClient::component(c);
        for (RTS_UI16 &c : parent)
            c = FakeGwClient::component(c);
        n.address = address;
        n.parent = parent;
        return n;
    }
    // The key of a resolution by IP address and port.
    static std::vector<RTS_UI8> tcpKey(uint16_t port, std::vector<RTS_UI8> ip)
    {
        std::vector<RTS_UI8> k{1, static_cast<RTS_UI8>(port >> 8), static_cast<RTS_UI8>(port & 0xFF)};
        k.insert(k.end(), ip.begin(), ip.end());
        return k;
    }

    std::unique_ptr<plchtest::HandlerProbe> runtime;
    std::unique_ptr<FakeGwClient> fake;
    // Declared before objects: members are destroyed in reverse order, so the descriptions outlast
    // the objects pointing to them even if TearDown did not clear those first.
    std::vector<std::unique_ptr<Params>> params;
    std::vector<std::unique_ptr<Probe>> objects;
};

// ---- construction ----

struct VersionCase
{
    RTS_UI16 major, minor;
    PLCCOMSTATUS status;
};

class Gateway3Version : public Gateway3, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(Gateway3Version, FromOneNineOn)
{
    fake->major = GetParam().major;
    fake->minor = GetParam().minor;
    Probe &p = make({});
    EXPECT_EQ(p.GetStatus(), GetParam().status);
    if (GetParam().status == PLCCOMSTATUS_NOT_SUPPORTED) {
        // The text names 1.8 outright, because that is the one refused version in the table; a
        // further refused case would need its own numbers here.
        EXPECT_TRUE(logged("CPLCComGateway3: Unsupported (old) ZaDezezu Version 1.8 detected!"));
        // The version is checked before the drivers are listed, so a refused client is never asked
        // for them.
        EXPECT_EQ(fake->count("enum"), 0);
    } else {
        EXPECT_TRUE(logged("ZaDezezu Version " + std::to_string(GetParam().major) + "." +
                           std::to_string(GetParam().minor) + " detected"));
    }
}

// The cases lie around the limit: 1.8 just below it, 1.9 on it, and 2.0, whose minor number is
// below 9 but whose major number alone is enough. Comparing the minor numbers by themselves would
// refuse 2.0.
INSTANTIATE_TEST_SUITE_P(Table, Gateway3Version,
                         ::testing::Values(VersionCase{1, 8, PLCCOMSTATUS_NOT_SUPPORTED},
                                           VersionCase{1, 9, PLCCOMSTATUS_OK}, VersionCase{2, 0, PLCCOMSTATUS_OK}));

struct DriverCase
{
    const char *name;
    const char *device;
    const char *address;
    std::u16string driver;
    std::vector<std::u16string> paramNames;
};

class Gateway3Driver : public Gateway3, public ::testing::WithParamInterface<DriverCase>
{
};

TEST_P(Gateway3Driver, ByDeviceName)
{
    const DriverCase &c = GetParam();
    GwSetup s;
    s.device = c.device;
    s.address = c.address;
    // One bit too wide for a port. The driver parameter has 16 bits, so the check below expects
    // the low half, 0x2345.
    s.port = 0x12345;
    Probe &p = make(s);
    ASSERT_EQ(p.GetStatus(), PLCCOMSTATUS_OK);
    const COMMDRVINFO &info = p.m_Gw3CommInfo.ComDrvInfo;
    EXPECT_EQ(wide(info.pwszName), c.driver);
    const RTS_GUID &guid = c.driver == u"TCP/IP" ? FakeGwClient::kTcpGuid : FakeGwClient::kShmGuid;
    EXPECT_EQ(std::memcmp(&info.guid, &guid, sizeof(guid)), 0);
    // An ASSERT, as the loop and the checks after it index pParam and must not run on a shorter
    // array.
    ASSERT_EQ(info.params.nNumParams, static_cast<RTS_I32>(c.paramNames.size()));
    for (size_t i = 0; i < c.paramNames.size(); i++)
        EXPECT_EQ(wide(info.params.pParam[i].pwszName), c.paramNames[i]);
    // TCP carries the gateway address as text in the first parameter and the port in the second.
    // Named shared memory carries the address as its base name. Plain shared memory has no
    // parameters, so its address shows up nowhere.
    if (c.driver == u"TCP/IP") {
        EXPECT_STREQ(static_cast<const char *>(info.params.pParam[0].pDefaultValue), c.address);
        EXPECT_EQ(*static_cast<const RTS_UI16 *>(info.params.pParam[1].pDefaultValue), 0x2345);
    } else if (!c.paramNames.empty()) {
        EXPECT_STREQ(static_cast<const char *>(info.params.pParam[0].pDefaultValue), c.address);
    }
    // The registered driver of that name matched.
    EXPECT_TRUE(p.m_Gw3CommInfo.bDriverIsAvailable);
    EXPECT_TRUE(p.m_Gw3CommInfo.bAllCommDriversChecked);
}

// The first case shows that letter case does not count, the second that a missing device name
// means TCP/IP. An empty base name drops the parameter altogether instead of passing an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, Gateway3Driver,
    ::testing::Values(DriverCase{"tcp", "tcp/ip", "10.0.0.7", u"TCP/IP", {u"IP-Address", u"Port"}},
                      DriverCase{"no_device_name", nullptr, "gw.example", u"TCP/IP", {u"IP-Address", u"Port"}},
                      DriverCase{"shm", "SharedMemory", "ignored", u"SharedMemory", {}},
                      DriverCase{"named_shm", "NamedSharedMemory", "Gw2", u"SharedMemory", {u"ShmBaseName"}},
                      DriverCase{"named_shm_empty", "NamedSharedMemory", "", u"SharedMemory", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Gateway3, UnknownDeviceName)
{
    GwSetup s;
    s.device = "Carrier-Pigeon";
    EXPECT_EQ(make(s).GetStatus(), PLCCOMSTATUS_NO_DLL_FOUND);
    EXPECT_TRUE(logged("CPLCComGateway3: No implementation for device Carrier-Pigeon!"));
    // The device name is judged before the client is asked for drivers, hence no enumeration.
    EXPECT_EQ(fake->count("enum"), 0);
}

TEST_F(Gateway3, TcpWithoutAddressConnectsNothing)
{
    GwSetup s;
    s.address = nullptr;
    Probe &p = make(s);
    EXPECT_EQ(p.GetStatus(), PLCCOMSTATUS_NO_DLL_FOUND);
    EXPECT_TRUE(logged("pszAddress missing"));
    // An object whose construction failed can still be called: Open fails and makes no connect
    // call.
    EXPECT_EQ(p.Open(), -1);
    EXPECT_EQ(fake->count("connect"), 0);
}

TEST_F(Gateway3, NoMatchingDriver)
{
    fake->drivers = {FakeGwClient::shmDriver()};
    fake->drivers[0].name = u"SharedMemory2";
    Probe &p = make({});
    // A list without a match is not a construction error. The status stays OK, and the failure
    // comes from Open and ScanNetwork, before either connects.
    EXPECT_EQ(p.GetStatus(), PLCCOMSTATUS_OK);
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("CPLCComGateway3: <-Open() No matching CommDriver available"));
    std::atomic<int> reports{0};
    // The user value carries the counter's address to the callback. A scan refused at its start
    // reports through its return value alone, so the counter has to stay 0.
    EXPECT_EQ(p.ScanNetwork(reinterpret_cast<RTS_UINTPTR>(&reports),
                            [](RTS_UINTPTR u, NodeInfoTag2 *) { (*reinterpret_cast<std::atomic<int> *>(u))++; }),
              -1);
    EXPECT_TRUE(logged("CPLCComGateway3: <-ScanNetwork() No matching CommDriver available"));
    EXPECT_EQ(fake->count("connect"), 0);
    EXPECT_EQ(reports.load(), 0);
}

TEST_F(Gateway3, DriverWithOtherParametersDoesNotMatch)
{
    fake->drivers = {FakeGwClient::tcpDriver()};
    // Changes the type of the second parameter and leaves name and GUID as they were, which shows
    // that the match also compares parameter types.
    fake->drivers[0].params[1].second.second = PT_UINT32;
    Probe &p = make({});
    EXPECT_EQ(p.GetStatus(), PLCCOMSTATUS_OK);
    EXPECT_FALSE(p.m_Gw3CommInfo.bDriverIsAvailable);
}

TEST_F(Gateway3, NoDriverAtAll)
{
    fake->drivers.clear();
    // Unlike a list without a match, an empty list already fails the construction.
    EXPECT_EQ(make({}).GetStatus(), PLCCOMSTATUS_NO_DLL_FOUND);
    EXPECT_TRUE(logged("CPLCComGateway3: ZaDezezu: No CommDriver found!"));
}

// ---- Open ----

struct BufferCase
{
    const char *size;
    RTS_UI32 asked;
};

class Gateway3Buffer : public Gateway3, public ::testing::WithParamInterface<BufferCase>
{
};

TEST_P(Gateway3Buffer, RequestedAndGranted)
{
    fake->byAddress[tcpKey(1217, {10, 0, 0, 7})] = {node({1, 0xA3})};
    fake->grant = 30000;
    GwSetup s;
    s.params = {{"IpAddress", "10.0.0.7"}, {"Port", "1217"}, {"BufferSize", GetParam().size}};
    Probe &p = make(s);
    // The size is put into the member as well as the row, and before Open, which replaces the
    // member with the size granted.
    p.m_ulBufferSize = static_cast<uint32_t>(std::stoul(GetParam().size));
    ASSERT_EQ(p.Open(), 0);
    ASSERT_EQ(fake->askedBuffers().size(), 1u);
    EXPECT_EQ(fake->askedBuffers()[0], GetParam().asked);
    // Whatever was asked for, the grant of 30000 is what counts afterwards.
    EXPECT_EQ(p.m_ulBufferSize, 30000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.m_SendPdu.pData) % 4, 0u);
    EXPECT_TRUE(logged("CPLCComGateway3: Open() PlcAddress = 0001.00A3"));
    EXPECT_FALSE(logged("Resolved"));  // a dotted address needs no lookup
    EXPECT_EQ(p.Close(), 0);
    expectNothingOpen();
}

// 0 asks for the default of 512000, 5000 is raised to the minimum of 10000, and 20000 goes out as
// it is.
INSTANTIATE_TEST_SUITE_P(Table, Gateway3Buffer,
                         ::testing::Values(BufferCase{"0", 512000}, BufferCase{"5000", 10000},
                                           BufferCase{"20000", 20000}));

TEST_F(Gateway3, LocalhostInCapitalsWithPortZero)
{
    // No Port row is given, so the port is 0 and the resolution has to ask for 11740. With another
    // port the key would not match, and Open would fail for want of a node.
    fake->byAddress[tcpKey(11740, {127, 0, 0, 1})] = {node({7})};
    GwSetup s;
    s.params = {{"IpAddress", "LOCALHOST"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    EXPECT_TRUE(logged("Resolved 'LOCALHOST' to '127.0.0.1'"));
    ASSERT_EQ(fake->openAddresses().size(), 1u);
    EXPECT_EQ(fake->openAddresses()[0], std::vector<RTS_UI16>{FakeGwClient::component(7)});
}

TEST_F(Gateway3, NoNodeForAddressAndNoName)
{
    GwSetup s;
    s.params = {{"IpAddress", "10.0.0.9"}, {"Port", "1217"}};
    Probe &p = make(s);
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("CPLCComGateway3: No node found with ip address 10.0.0.9, port 1217"));
    EXPECT_TRUE(logged("CPLCComGateway3: <-Open() No valid PlcAddress"));
    expectNothingOpen();
}

TEST_F(Gateway3, NodeAddressOfSixteenComponentsIsRefused)
{
    // The node is found, but sixteen components are too many for a peer address. The address must
    // stay empty and no channel may be opened with a shortened one.
    fake->byAddress[tcpKey(1217, {10, 0, 0, 7})] = {node(std::vector<RTS_UI16>(16, 1))};
    GwSetup s;
    s.params = {{"IpAddress", "10.0.0.7"}, {"Port", "1217"}};
    Probe &p = make(s);
    EXPECT_EQ(p.Open(), -1);
    EXPECT_EQ(p.m_PlcAddress.nLength, 0u);
    EXPECT_EQ(fake->count("open channel"), 0);
    expectNothingOpen();
}

TEST_F(Gateway3, TwoNodesAnswerOneName)
{
    fake->byName[u"PLC1"] = {node({1, 2}), node({3, 4})};
    fake->oldGateway = true;  // the time-out is refused once, the call repeated without
    GwSetup s;
    s.params = {{"Address", "PLC1"}, {"AddressType", "name"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    // Two calls for one resolution: the first, with a time-out, gets 458 from the scripted old
    // gateway, and the second goes without.
    EXPECT_EQ(fake->count("resolve name"), 2);
    ASSERT_EQ(fake->openAddresses().size(), 1u);
    EXPECT_EQ(fake->openAddresses()[0], (std::vector<RTS_UI16>{FakeGwClient::component(1), FakeGwClient::component(2)}));
    // The first answer is kept; the count reaches 2 once the resolution has ended.
    for (int i = 0; i < 200 && __atomic_load_n(&p.m_iNumNodesAnswered, __ATOMIC_ACQUIRE) != 2; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(__atomic_load_n(&p.m_iNumNodesAnswered, __ATOMIC_ACQUIRE), 2);
}

// A name resolution the gateway client keeps pending past the kind's wait: the next one is
// refused while the first still holds its record, and the first ends in it once released.
TEST_F(Gateway3, AResolutionStillPendingIsNotStartedAgainInItsRecord)
{
    fake->byName[u"PLC1"] = {node({1, 2})};
    GwSetup s;
    s.params = {{"Address", "PLC1"}, {"AddressType", "name"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    // Held only after Open, whose own name resolution has to finish first.
    fake->holdNameResolutions(true);
    RTS_WCHAR name[] = {'P', 'L', 'C', '1', 0};
    rtstest::ManualClock clock;
    whileClockMoves(clock, 1000, 0, [&] { EXPECT_EQ(p.ResolveNodename(name), -1); });
    // One call from Open and one from the resolution that has just timed out.
    EXPECT_EQ(fake->count("resolve name"), 2);
    whileClockMoves(clock, 1000, 0, [&] { EXPECT_EQ(p.ResolveNodename(name), -1); });
    EXPECT_EQ(fake->count("resolve name"), 2);  // not asked again
    EXPECT_TRUE(logged("The last call of ResolveNodename was abnormally aborted"));
    fake->holdNameResolutions(false);
    // Released, the pending one ends; then a resolution works again.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 400; i++) {
            // Waits for the held request to end, because until then its record is in use and a new
            // resolution would be refused like the one above.
            if (fake->pendingRequests() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }());
    EXPECT_EQ(p.ResolveNodename(name), 0);
}

// Destroyed while the gateway client still holds a request past the destructor's bound: the
// destructor reports it and waits on, so the request's end finds the object still there.
TEST_F(Gateway3, DestroyedWithARequestPendingPastTheBound)
{
    fake->byName[u"PLC1"] = {node({1, 2})};
    GwSetup s;
    s.params = {{"Address", "PLC1"}, {"AddressType", "name"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    fake->holdNameResolutions(true);
    RTS_WCHAR name[] = {'P', 'L', 'C', '1', 0};
    rtstest::ManualClock clock;
    whileClockMoves(clock, 1000, 0, [&] { EXPECT_EQ(p.ResolveNodename(name), -1); });
    std::atomic<bool> destroyed{false};
    // The destructor blocks until the request ends, so it runs on a thread of its own while this
    // one moves the clock and releases the request. Until the join, neither objects nor p may be
    // touched here.
    std::thread destroyer([&] {
        objects.clear();
        destroyed = true;
    });
    // Past the bound: the report, then the release.
    bool reported = false;
    // Each round moves the manual clock by 100 ms, up to 200 s in all, for some 2 ms of real time.
    // The loop also stops if the destructor ends early, which the second check below then reports.
    for (int i = 0; i < 2000 && !reported && !destroyed; i++) {
        clock.advanceMs(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        reported = logged("gateway requests did not end");
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(destroyed.load());
    // The release must come before the join: the destructor waits for this request, and the join
    // for the destructor.
    fake->holdNameResolutions(false);
    destroyer.join();
}

TEST_F(Gateway3, UnknownNameFails)
{
    GwSetup s;
    s.params = {{"Address", "Nobody"}, {"AddressType", "name"}};
    Probe &p = make(s);
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("CPLCComGateway3: <-Open() Could not resolve node name <Nobody>"));
    expectNothingOpen();
}

TEST_F(Gateway3, RefusedChannelByAddressFailsAtOnce)
{
    fake->openAnswers = {ERR_FAILED};
    GwSetup s;
    s.params = {{"Address", "0001.00A3"}, {"AddressType", "address"}};
    Probe &p = make(s);
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("CPLCComGateway3: <-Open() no connection to PlcAddress"));
    // An address given outright has nothing to resolve again, so there is no second attempt,
    // unlike with a name.
    EXPECT_EQ(fake->count("open channel"), 1);
    EXPECT_EQ(fake->count("resolve name"), 0);
    expectNothingOpen();
}

TEST_F(Gateway3, RefusedChannelByNameResolvesAgain)
{
    fake->byName[u"PLC1"] = {node({5})};
    // A single refusal; the next open finds the queue empty and gets 0. The path is resolve,
    // refused open, resolve, open, hence two calls of each.
    fake->openAnswers = {ERR_FAILED};
    GwSetup s;
    s.params = {{"Address", "PLC1"}, {"AddressType", "name"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    EXPECT_EQ(fake->count("open channel"), 2);
    EXPECT_EQ(fake->count("resolve name"), 2);
    EXPECT_EQ(fake->channels().size(), 1u);
    EXPECT_EQ(p.Close(), 0);
    expectNothingOpen();
}

TEST_F(Gateway3, RefusedTwiceFails)
{
    fake->byName[u"PLC1"] = {node({5})};
    fake->openAnswers = {ERR_FAILED, ERR_FAILED};
    GwSetup s;
    // Without an AddressType row the text is still taken as a name: the failure comes from the
    // channel, not from the address.
    s.params = {{"Address", "PLC1"}};
    Probe &p = make(s);
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("CPLCComGateway3: <-Open() Failed to open Channel (Result = 1)"));
    expectNothingOpen();
}

TEST_F(Gateway3, RefusedGateway)
{
    fake->connect = FakeGwClient::Connect::Refused;
    // No controller address is set up either, so the expected message also shows that the gateway
    // is connected before the address is looked at.
    Probe &p = make({});
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("CPLCComGateway3: <-Open() Failed to open Gateway (Result = 1)"));
    expectNothingOpen();
}

TEST_F(Gateway3, EncryptionWithoutItsRequirements)
{
    fake->byAddress[tcpKey(1217, {10, 0, 0, 7})] = {node({1})};
    GwSetup s;
    s.params = {{"IpAddress", "10.0.0.7"}, {"Port", "1217"}, {"EncryptCommunication", "1"}};
    Probe &p = make(s);
    // Cleared by hand to stand for missing requirements. The node is scripted, so encryption is
    // what makes Open fail, and it must not fall back to a plain channel.
    p.m_bEncryptedCommunicationPossible = 0;
    EXPECT_EQ(p.Open(), -1);
    EXPECT_TRUE(logged("encrypted communication configured. But requirements (RorIredOZE, CmpSecureChannel) missing."));
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(p.m_hSecureChannel));
    expectNothingOpen();
}

// ---- the exchange ----

TEST_F(Gateway3, ExchangeAndOversizedReply)
{
    fake->byAddress[tcpKey(1217, {10, 0, 0, 7})] = {node({1})};
    fake->grant = 10000;
    GwSetup s;
    s.params = {{"IpAddress", "10.0.0.7"}, {"Port", "1217"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    std::vector<RTS_UI8> answer = {1, 2, 3, 4, 5};
    // Captures answer by reference, so assigning to it further down changes what the next exchange
    // gets.
    fake->reply = [&](const std::vector<RTS_UI8> &) { return answer; };
    RTS_UI8 request[8] = {9, 9};
    PROTOCOL_DATA_UNIT send{request, sizeof(request)};
    PROTOCOL_DATA_UNIT recv{};
    // With a last argument of 0 the reply lies in the object's buffer and recv is pointed at it;
    // with 1 the caller's own buffer is used.
    ASSERT_EQ(p.SendService3(send, &recv, 0), 0);
    ASSERT_EQ(recv.ulCount, 5u);
    EXPECT_EQ(std::vector<RTS_UI8>(recv.pData, recv.pData + 5), answer);
    // The caller's buffer too small for the reply.
    RTS_UI8 small[3];
    PROTOCOL_DATA_UNIT mine{small, sizeof(small)};
    // Five bytes do not fit into three, and the exchange fails instead of handing over a cut
    // reply.
    EXPECT_EQ(p.SendService3(send, &mine, 1), -1);
    // A reply larger than the channel: collected, nothing kept.
    answer.assign(10001, 7);
    // 10001 bytes are one more than the granted 10000.
    EXPECT_EQ(p.SendService3(send, &recv, 0), -1);
    // recv still pointed at the first reply before this call, so null shows that a failed exchange
    // clears it.
    EXPECT_EQ(recv.pData, nullptr);
    EXPECT_TRUE(logged("Receive buffer was too small"));
    EXPECT_EQ(fake->keptRequests(), 0u);
    EXPECT_EQ(fake->pendingRequests(), 0u);
    // The next exchange is unaffected.
    answer = {4, 3};
    ASSERT_EQ(p.SendService3(send, &recv, 0), 0);
    EXPECT_EQ(recv.ulCount, 2u);
}

// ---- the network scan ----

struct ScanRecord
{
    long lResult;
    int bComplete;
    std::string node, parent;
};

// Collects the records of one scan. The scan's user value is the book's address, and the mutex is
// needed because the records arrive on the client's cycle thread while the test polls.
struct ScanBook
{
    std::mutex mutex;
    std::vector<ScanRecord> records;
    static void callback(RTS_UINTPTR u, NodeInfoTag2 *p)
    {
        auto *b = reinterpret_cast<ScanBook *>(u);
        std::lock_guard<std::mutex> lock(b->mutex);
        // The texts are copied during the callback. A null pointer becomes "<null>" to keep it
        // apart from an empty text: a node without a parent has "", the closing record has no node
        // at all.
        b->records.push_back({p->lResult, p->bComplete, p->pszNodeAddr != nullptr ? p->pszNodeAddr : "<null>",
                              p->pszParentAddr != nullptr ? p->pszParentAddr : "<null>"});
    }
    bool complete()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !records.empty() && records.back().bComplete;
    }
};

// Polls on the calling thread for at least ten seconds, looking before each 5 ms sleep. Running
// out only gives false, so the caller has to assert the result.
bool eventually(const std::function<bool()> &condition)
{
    for (int i = 0; i < 2000; i++) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct ScanCase
{
    const char *name;
    FakeGwClient::Connect connect;
    RTS_RESULT scanResult;
};

class Gateway3Scan : public Gateway3, public ::testing::WithParamInterface<ScanCase>
{
};

TEST_P(Gateway3Scan, Records)
{
    fake->connect = GetParam().connect;
    fake->scanResult = GetParam().scanResult;
    fake->all = {node({1, 0xA3}, {1}), node({2})};
    ScanBook book;
    Probe &p = make({});
    // The start succeeds even where the connection fails later; from here on, errors come through
    // the callback. The book is a local and the object lives until TearDown, so the closing record
    // must be awaited before the test returns.
    ASSERT_EQ(p.ScanNetwork(reinterpret_cast<RTS_UINTPTR>(&book), ScanBook::callback), 0);
    ASSERT_TRUE(eventually([&] { return book.complete(); }));
    std::lock_guard<std::mutex> lock(book.mutex);
    // A failed connect gives a single record that is both error and end, and the scan itself is
    // never begun.
    if (GetParam().connect == FakeGwClient::Connect::PendingFails) {
        ASSERT_EQ(book.records.size(), 1u);
        EXPECT_EQ(book.records[0].lResult, -1);
        EXPECT_EQ(fake->count("scan"), 0);
        return;
    }
    ASSERT_EQ(book.records.size(), 3u);
    EXPECT_EQ(book.records[0].lResult, 0);
    EXPECT_EQ(book.records[0].bComplete, 0);
    EXPECT_EQ(book.records[0].node, "0001.00A3");
    EXPECT_EQ(book.records[0].parent, "0001");
    EXPECT_EQ(book.records[1].node, "0002");
    EXPECT_EQ(book.records[1].parent, "");
    EXPECT_EQ(book.records[2].bComplete, 1);
    // A scan that ran to its end closes with -522, not 0; one that failed, here with 460, closes
    // with -1.
    EXPECT_EQ(book.records[2].lResult, GetParam().scanResult == 0 ? -522 : -1);
    EXPECT_EQ(book.records[2].node, "<null>");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gateway3Scan,
    ::testing::Values(ScanCase{"connected", FakeGwClient::Connect::AtOnce, 0},
                      ScanCase{"pending_connect", FakeGwClient::Connect::Pending, 0},
                      ScanCase{"scan_fails", FakeGwClient::Connect::Pending, 460},
                      ScanCase{"pending_connect_fails", FakeGwClient::Connect::PendingFails, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The object goes while its scan still runs: the destructor ends the gateway and waits for the
// callbacks, so none reaches freed memory.
TEST_F(Gateway3, DestroyedWhileScanning)
{
    fake->connect = FakeGwClient::Connect::Pending;
    fake->all = {node({1}), node({2})};
    // Stands outside the object's lifetime, so callbacks still running during objects.clear() have
    // a book to write to. How many arrive depends on timing, so the records are not checked.
    ScanBook book;
    Probe &p = make({});
    ASSERT_EQ(p.ScanNetwork(reinterpret_cast<RTS_UINTPTR>(&book), ScanBook::callback), 0);
    objects.clear();
    EXPECT_TRUE(fake->gateways().empty());
}

// Through the handler: records reach the client, the end as 13, and the scan object goes
// after its final callback has returned, at the next scan.
using plchtest::ScanClient;

TEST_F(Gateway3, HandlerScan)
{
    fake->connect = FakeGwClient::Connect::Pending;
    fake->all = {node({1}), node({2})};
    ScanClient client;
    GatewayConnection gwc;
    gwc.pszDeviceName = UtlStrDup("Tcp/Ip");
    gwc.pszAddress = UtlStrDup("127.0.0.1");
    ASSERT_EQ(runtime->ScanNetwork(&gwc, &client), 0);
    ASSERT_TRUE(eventually([&] { return client.count() == 3; }));
    {
        std::lock_guard<std::mutex> lock(client.mutex);
        EXPECT_EQ(client.reports[0], std::make_pair(0L, 0));
        EXPECT_EQ(client.reports[1], std::make_pair(0L, 0));
        EXPECT_EQ(client.reports[2], std::make_pair(13L, 1));
    }
    // The next scan reaps the first object; its gateway goes with it.
    ASSERT_TRUE(eventually([&] { return runtime->ScanNetwork(&gwc, &client) == 0; }));
    ASSERT_TRUE(eventually([&] { return client.count() == 6; }));
    // Two scans connected, but only the second one's gateway is left, which shows that the first
    // object was destroyed.
    EXPECT_EQ(fake->gateways().size(), 1u);
}

TEST_F(Gateway3, HandlerScanWithUnregisteredDriver)
{
    fake->drivers.clear();
    fake->drivers.push_back(FakeGwClient::shmDriver());
    ScanClient client;
    GatewayConnection gwc;
    // No device name is set, which means TCP/IP, while only the shared-memory driver is
    // registered.
    gwc.pszAddress = UtlStrDup("127.0.0.1");
    EXPECT_NE(runtime->ScanNetwork(&gwc, &client), 0);
    EXPECT_EQ(fake->count("connect"), 0);
    EXPECT_EQ(client.count(), 0u);
}


// ---- an abort ----

// Where a thread of the object waits on a gateway that has stopped answering.
struct AbortCase
{
    const char *name;
    FakeGwClient::Connect connect;
    bool bOpenFirst;   // the wait is in an exchange or in the close, not in Open
    const char *call;  // the gateway client's call the wait follows
    long result;       // what the ended wait gives
};

class Gateway3Abort : public Gateway3, public ::testing::WithParamInterface<AbortCase>
{
};

// An abort from another thread ends the wait at once; nothing stays open on the gateway, and
// after the resume the object opens and exchanges again.
TEST_P(Gateway3Abort, EndsTheWaitAndTheNextOpenWorks)
{
    const AbortCase &c = GetParam();
    fake->connect = c.connect;
    fake->reply = [](const std::vector<RTS_UI8> &) { return std::vector<RTS_UI8>{1, 2}; };
    GwSetup s;
    s.params = {{"Address", "0001.00A3"}, {"AddressType", "address"}};
    Probe &p = make(s);
    // An exchange or a close needs an open channel, and Open must finish before the answers are
    // held, as it would otherwise wait itself.
    if (c.bOpenFirst) {
        ASSERT_EQ(p.Open(), 0);
    }
    RTS_UI8 request[4] = {9};
    PROTOCOL_DATA_UNIT send{request, sizeof(request)};
    PROTOCOL_DATA_UNIT recv{};
    const std::string call = c.call;
    // Calls made by the first Open are already counted, so the wait is recognised by the count
    // rising above this value.
    const int before = fake->count(call);
    fake->holdAnswers(true);
    std::atomic<bool> done{false};
    long result = 0;
    std::thread waiter([&] {
        if (call == "connect" || call == "open channel")
            result = p.Open();
        else if (call == "close channel")
            result = p.Close();
        else
            result = p.SendService3(send, &recv, 0);
        done = true;
    });
    // The abort is meant to hit a thread already busy with the gateway, so the test first waits
    // until the call in question is in the books, or for an exchange until its request is pending.
    const bool bWaiting = eventually([&] {
        return call == "send" ? fake->pendingRequests() > 0 : fake->count(call) > before;
    });
    p.AbortExchanges();
    const bool bEnded = eventually([&] { return done.load(); });
    // Released and joined before any ASSERT: a failed one returns from the test, and destroying a
    // thread that is still joinable ends the process.
    fake->holdAnswers(false);
    waiter.join();
    ASSERT_TRUE(bWaiting);
    EXPECT_TRUE(bEnded) << "the abort did not end the wait";
    // An aborted connect, open or exchange gives -1, but an aborted close still gives 0.
    EXPECT_EQ(result, c.result);

    p.ResumeExchanges();
    // Must succeed whatever the abort left behind, even when no channel was opened or the close
    // already ran, and leave no gateway or channel in the books.
    EXPECT_EQ(p.Close(), 0);
    expectNothingOpen();
    ASSERT_EQ(p.Open(), 0);
    ASSERT_EQ(p.SendService3(send, &recv, 0), 0);
    EXPECT_EQ(recv.ulCount, 2u);
    EXPECT_EQ(p.Close(), 0);
    expectNothingOpen();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gateway3Abort,
    ::testing::Values(AbortCase{"connect", FakeGwClient::Connect::Pending, false, "connect", -1},
                      AbortCase{"open_channel", FakeGwClient::Connect::AtOnce, false, "open channel", -1},
                      AbortCase{"send", FakeGwClient::Connect::Pending, true, "send", -1},
                      AbortCase{"close_channel", FakeGwClient::Connect::AtOnce, true, "close channel", 0}),
    [](const ::testing::TestParamInfo<AbortCase> &i) { return std::string(i.param.name); });

// A table made before the cancel and the channel Ends: the channel opens and closes through
// the Begins' synchronous form, and an abort, which cannot wake the exchange, leaves it to end
// with its answer.
TEST_F(Gateway3, TableWithoutTheLaterEntries)
{
    // Reset first: a plain assignment would build the new fake while the old one lives and destroy
    // the old one after it, though both share s_current.
    fake.reset();
    fake = std::make_unique<FakeGwClient>(false);
    fake->drivers = {FakeGwClient::tcpDriver()};
    fake->reply = [](const std::vector<RTS_UI8> &) { return std::vector<RTS_UI8>{3}; };
    GwSetup s;
    s.params = {{"Address", "0001.00A3"}, {"AddressType", "address"}};
    Probe &p = make(s);
    ASSERT_EQ(p.Open(), 0);
    EXPECT_EQ(fake->channels().size(), 1u);
    RTS_UI8 request[4] = {9};
    PROTOCOL_DATA_UNIT send{request, sizeof(request)};
    PROTOCOL_DATA_UNIT recv{};
    fake->holdAnswers(true);
    long result = -2;
    std::thread waiter([&] { result = p.SendService3(send, &recv, 0); });
    const bool bWaiting = eventually([&] { return fake->pendingRequests() > 0; });
    p.AbortExchanges();
    // The abort cannot end this wait, so the answer has to be released before the join, which
    // would otherwise block for as long as the exchange does.
    fake->holdAnswers(false);
    waiter.join();
    ASSERT_TRUE(bWaiting);
    // The exchange ends as if there had been no abort: result 0 and the one scripted byte.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(recv.ulCount, 1u);
    p.ResumeExchanges();
    EXPECT_EQ(p.Close(), 0);
    expectNothingOpen();
}

} // namespace
