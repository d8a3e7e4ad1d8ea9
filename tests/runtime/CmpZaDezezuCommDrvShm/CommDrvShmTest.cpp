// The shared-memory comm driver under the real component manager and gateway client, against
// the gateway simulator's shared-memory front end with a per-test name prefix: the service
// channel's name, slots and connect rounds, both handshakes word by word, readiness reports,
// close, words of the gateway that point outside its data, and data memories made beforehand.
#include "CmpZaDezezuCommDrvShm.h"
#include "SysShmLinux.h"
#include "CommDrvFixture.h"
#include "GatewayRoundTrip.h"

#include "ctlsim/GatewayShm.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<RTS_UI8>;
using ctlsim::GatewayShm;

constexpr RTS_RESULT kConnLost = 257;

void countCompletion(ASYNCRESULT *pAsync)
{
    static_cast<std::atomic<int> *>(pAsync->pUser)->fetch_add(1);
}

// Readiness reports by slot and action.
std::atomic<int> g_ready[10][2];
RTS_RESULT countReady(RTS_HANDLE, RTS_HANDLE hConn, RTS_I32 nAction)
{
    g_ready[reinterpret_cast<RTS_UINTPTR>(hConn) % 10][nAction & 1].fetch_add(1);
    return ERR_OK;
}

// A mapping of a POSIX object as another process would hold it.
struct Mapping
{
    RTS_UI8 *p = nullptr;
    size_t size = 0;
    Mapping(const std::string &osName, size_t n, bool create = false) : size(n)
    {
        int fd = shm_open(osName.c_str(), O_RDWR | (create ? O_CREAT | O_EXCL : 0), 0600);
        if (fd < 0)
            return;
        if (create && ftruncate(fd, static_cast<off_t>(n)) != 0) {
            close(fd);
            return;
        }
        void *m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        p = m == MAP_FAILED ? nullptr : static_cast<RTS_UI8 *>(m);
    }
    ~Mapping()
    {
        if (p != nullptr)
            munmap(p, size);
    }
    RTS_UI32 word(size_t off) const { return __atomic_load_n(reinterpret_cast<RTS_UI32 *>(p + off), __ATOMIC_ACQUIRE); }
    void set(size_t off, RTS_UI32 v) { __atomic_store_n(reinterpret_cast<RTS_UI32 *>(p + off), v, __ATOMIC_RELEASE); }
};

// Word offsets of slot n in the service channel.
size_t toGw(int n, int field) { return 16 + 28 * static_cast<size_t>(n) + 4 * static_cast<size_t>(field); }
size_t toZd(int n, int field) { return toGw(n, field) + 12; }
constexpr int kRdy = 0, kLength = 1, kOffset = 2;

class CommDrvShm : public zdtest::CommDrvFixture
{
protected:
    CommDrvShm() : CommDrvFixture("CmpZaDezezuCommDrvShm", CmpZaDezezuCommDrvShm__Entry) {}

    void SetUp() override
    {
        static int counter = 0;
        prefix = "zdshm" + std::to_string(getpid()) + "x" + std::to_string(++counter);
        SysShmOsSetNamePrefix(prefix.c_str());
        for (auto &slot : g_ready)
            for (auto &a : slot)
                a = 0;
    }

    void TearDown() override
    {
        CommDrvFixture::TearDown();
        sim.reset();
        CommDrvShmSetReadyCall(nullptr);
        SysShmOsSetNamePrefix(nullptr);
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }

    std::string os(const std::string &name) const { return "/" + prefix + name; }
    bool osExists(const std::string &name) const
    {
        int fd = shm_open(os(name).c_str(), O_RDONLY, 0);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }

    void gateway(const std::string &base, bool thread, GatewayShm::ConnectAnswer answer = GatewayShm::ConnectAnswer::Accept,
                 std::function<void(ctlsim::GatewayServer &)> configure = {})
    {
        sim = std::make_unique<GatewayShm>(prefix + base, std::move(configure), thread);
        GatewayShm::Script s;
        s.answer = answer;
        sim->setScript(s);
        service = std::make_unique<Mapping>(os(base), 296);
    }

    // One connect round of the driver.
    void round() { commCycle(47); }

    RTS_RESULT begin(const char *base, ASYNCRESULT &rec, std::atomic<int> &done)
    {
        rec = ASYNCRESULT{};
        rec.pUser = &done;
        rec.pfCallback = countCompletion;
        RTS_HANDLE unused = RTS_INVALID_HANDLE;
        std::string text = base != nullptr ? base : "";
        PARAMETER p{0, PT_STRING, text.data()};
        PARAMLIST list{base != nullptr ? 1 : 0, &p};
        return itf.pfBeginConnect(&list, &unused, &rec);
    }

    // A connect accepted by the simulator (polled by hand when it has no thread).
    RTS_RESULT connect(const char *base, RTS_HANDLE *ph)
    {
        ASYNCRESULT rec;
        std::atomic<int> done{0};
        RTS_RESULT r = begin(base, rec, done);
        if (r != ERR_PENDING)
            return r;
        for (int i = 0; i < 4 && done.load() == 0; ++i) {
            round();
            sim->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (done.load() == 0)
            return 0xDEAD;
        return itf.pfEndConnect(&rec, ph);
    }

    static bool waitFor(const std::function<bool()> &done, int maxMs = 3000)
    {
        for (int i = 0; i < maxMs && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }

    std::string prefix;
    std::unique_ptr<GatewayShm> sim;
    std::unique_ptr<Mapping> service;
};

TEST_F(CommDrvShm, RegistersAsSharedMemoryAndTheEmptyNameTakesTheDefault)
{
    ASSERT_EQ(start(), ERR_OK);
    EXPECT_EQ(std::u16string(info->pwszName), u"SharedMemory");
    RTS_GUID guid{};
    ASSERT_EQ(CMUtlStringToGUID("77c2d5b4-316f-4d7c-b2db-fc66496d8828", &guid), ERR_OK);
    EXPECT_EQ(memcmp(&guid, &info->guid, sizeof guid), 0);
    ASSERT_EQ(info->params.nNumParams, 1);
    EXPECT_EQ(std::u16string(info->params.pParam[0].pwszName), u"ShmBaseName");
    EXPECT_STREQ(static_cast<const char *>(info->params.pParam[0].pDefaultValue), "GWDrvSharedMemShm");

    ASYNCRESULT rec;
    std::atomic<int> done{0};
    EXPECT_EQ(begin("", rec, done), ERR_FAILED) << "no gateway yet";
    EXPECT_EQ(log.count("Could not open service channel sharedmemory <name>GWDrvSharedMemShm</name>"), 1u);
    EXPECT_EQ(log.count("Service shared memory not available"), 1u);

    gateway("GWDrvSharedMemShm", false, GatewayShm::ConnectAnswer::Silent);
    ASSERT_EQ(begin("", rec, done), ERR_PENDING);
    EXPECT_EQ(rec.ulRequestId, 0u);
    EXPECT_EQ(sim->slotState(0), 1u);
    EXPECT_EQ(begin(nullptr, rec, done), ERR_PENDING);
    EXPECT_EQ(rec.ulRequestId, 1u);
    EXPECT_EQ(begin("GWDrvSharedMemShm", rec, done), ERR_PENDING);
    EXPECT_EQ(begin("Another", rec, done), static_cast<RTS_RESULT>(ERR_PARAMETER)) << "one name for good";
}

TEST_F(CommDrvShm, NamesThatCannotFitAndWrongParametersGive2)
{
    ASSERT_EQ(start(), ERR_OK);
    std::string longName(87, 'n');  // "_9_ToZaDezezu" no longer fits in 100 bytes
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    EXPECT_EQ(begin(longName.c_str(), rec, done), static_cast<RTS_RESULT>(ERR_PARAMETER));
    char text[] = "GW";
    struct Row
    {
        const char *what;
        std::vector<PARAMETER> params;
    } rows[] = {{"two parameters", {{0, PT_STRING, text}, {0, PT_STRING, text}}},
                {"another id", {{1, PT_STRING, text}}},
                {"another type", {{0, PT_WSTRING, text}}}};
    for (auto &row : rows) {
        SCOPED_TRACE(row.what);
        PARAMLIST list{static_cast<RTS_I32>(row.params.size()), row.params.data()};
        EXPECT_EQ(itf.pfBeginConnect(&list, nullptr, &rec), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
    EXPECT_EQ(itf.pfBeginConnect(nullptr, nullptr, nullptr), ERR_FAILED);
    EXPECT_EQ(log.count("Synchronous calls to BeginConnect not yet supported"), 1u);

    // A name of 86 characters still fits.
    std::string fits(86, 'n');
    gateway(fits, false, GatewayShm::ConnectAnswer::Silent);
    EXPECT_EQ(begin(fits.c_str(), rec, done), ERR_PENDING);
}

TEST_F(CommDrvShm, TenBusySlotsGive11)
{
    ASSERT_EQ(start(), ERR_OK);
    gateway("Busy", false, GatewayShm::ConnectAnswer::Silent);
    ASYNCRESULT recs[11];
    std::atomic<int> done[11];
    for (int i = 0; i < 10; ++i) {
        done[i] = 0;
        ASSERT_EQ(begin("Busy", recs[i], done[i]), ERR_PENDING) << i;
    }
    done[10] = 0;
    EXPECT_EQ(begin("Busy", recs[10], done[10]), static_cast<RTS_RESULT>(11));
}

TEST_F(CommDrvShm, RefusalAndSilenceFailTheConnectAndFreeTheSlot)
{
    struct Row
    {
        GatewayShm::ConnectAnswer answer;
        uint64_t waitMs;
    } rows[] = {{GatewayShm::ConnectAnswer::Refuse, 0}, {GatewayShm::ConnectAnswer::Silent, 5001}};
    ASSERT_EQ(start(), ERR_OK);
    gateway("Refuse", false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.waitMs);
        GatewayShm::Script s;
        s.answer = row.answer;
        sim->setScript(s);
        ASYNCRESULT rec;
        std::atomic<int> done{0};
        ASSERT_EQ(begin("Refuse", rec, done), ERR_PENDING);
        round();
        EXPECT_EQ(sim->slotState(0), 2u);
        EXPECT_TRUE(osExists("Refuse_0_ToGateway"));
        sim->poll();
        clock.advanceMs(row.waitMs == 0 ? 0 : 5000);
        round();
        if (row.waitMs != 0) {
            EXPECT_EQ(done.load(), 0) << "5000 ms are not more than 5000 ms";
            clock.advanceMs(row.waitMs - 5000);
            round();
        }
        ASSERT_EQ(done.load(), 1);
        RTS_HANDLE h = RTS_INVALID_HANDLE;
        EXPECT_EQ(itf.pfEndConnect(&rec, &h), ERR_FAILED);
        EXPECT_EQ(h, RTS_INVALID_HANDLE);
        EXPECT_EQ(sim->slotState(0), 0u);
        EXPECT_FALSE(osExists("Refuse_0_ToGateway"));
        EXPECT_FALSE(osExists("Refuse_0_ToZaDezezu"));
        EXPECT_EQ(itf.pfEndConnect(&rec, &h), static_cast<RTS_RESULT>(ERR_PARAMETER)) << "a second End";
    }
}

class Open : public CommDrvShm
{
protected:
    void SetUp() override
    {
        CommDrvShm::SetUp();
        CommDrvShmSetReadyCall(countReady);
        ASSERT_EQ(start(), ERR_OK);
        gateway("Data", false);
        ASSERT_EQ(connect("Data", &conn), ERR_OK);
        ASSERT_EQ(conn, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{0}));
        EXPECT_EQ(sim->slotState(0), 3u);
        toZaDezezu = std::make_unique<Mapping>(os("Data_0_ToZaDezezu"), 10000);
        ASSERT_NE(toZaDezezu->p, nullptr);
    }
    void offer(const Bytes &data)
    {
        memcpy(toZaDezezu->p, data.data(), data.size());
        service->set(toZd(0, kLength), static_cast<RTS_UI32>(data.size()));
        service->set(toZd(0, kOffset), 0);
        service->set(toZd(0, kRdy), 1);
    }
    RTS_HANDLE conn = RTS_INVALID_HANDLE;
    std::unique_ptr<Mapping> toZaDezezu;
};

TEST_F(Open, ASendTakesAtMost10000AndWaitsUntilTheGatewayClearsReady)
{
    Bytes big(12000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<RTS_UI8>(i);
    RTS_UI32 sent = 0;
    ASSERT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{big.data(), 12000}, &sent), ERR_OK);
    EXPECT_EQ(sent, 10000u);
    EXPECT_EQ(service->word(toGw(0, kRdy)), 1u);
    EXPECT_EQ(service->word(toGw(0, kLength)), 10000u);
    EXPECT_EQ(service->word(toGw(0, kOffset)), 0u);
    Mapping toGateway(os("Data_0_ToGateway"), 10000);
    EXPECT_EQ(memcmp(toGateway.p, big.data(), 10000), 0);

    sent = 77;
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{big.data(), 10}, &sent), ERR_PENDING);
    EXPECT_EQ(sent, 0u);
    service->set(toGw(0, kRdy), 0);
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{big.data() + 10000, 2000}, &sent), ERR_OK);
    EXPECT_EQ(sent, 2000u);
    EXPECT_EQ(service->word(toGw(0, kLength)), 2000u);
}

TEST_F(Open, WaitingBytesComeInThreeReceivesAndReadyIsClearedAfterTheLast)
{
    Bytes data(250);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<RTS_UI8>(i);
    RTS_UI8 buf[100];
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_PENDING) << "nothing yet";
    offer(data);
    Bytes got;
    for (RTS_UI32 expected : {100u, 100u, 50u}) {
        ASSERT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_OK);
        EXPECT_EQ(pdu.ulCount, expected);
        got.insert(got.end(), buf, buf + pdu.ulCount);
        EXPECT_EQ(service->word(toZd(0, kRdy)), expected == 50u ? 0u : 1u);
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(service->word(toZd(0, kOffset)), 200u);
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_PENDING);
}

TEST_F(Open, GatewayWordsOutsideItsDataGive257)
{
    struct Row
    {
        RTS_UI32 length, offset;
    } rows[] = {{20000, 0}, {10001, 10001}, {100, 101}, {0xFFFFFFFFu, 0xFFFFFFF0u}};
    RTS_UI8 buf[64];
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.length);
        service->set(toZd(0, kLength), row.length);
        service->set(toZd(0, kOffset), row.offset);
        service->set(toZd(0, kRdy), 1);
        EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), kConnLost);
    }
    // The edge itself is fine.
    service->set(toZd(0, kLength), 10000);
    service->set(toZd(0, kOffset), 10000);
    EXPECT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_OK);
    EXPECT_EQ(pdu.ulCount, 0u);
}

TEST_F(Open, HandlesFrom10OnGive2)
{
    RTS_UI8 buf[4] = {};
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    RTS_UI32 sent = 0;
    for (RTS_UINTPTR h : {RTS_UINTPTR{10}, RTS_UINTPTR{11}, ~RTS_UINTPTR{0}}) {
        RTS_HANDLE handle = reinterpret_cast<RTS_HANDLE>(h);
        EXPECT_EQ(itf.pfSend(handle, PROTOCOL_DATA_UNIT{buf, 4}, &sent), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(itf.pfReceive(handle, &pdu, 4), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(itf.pfClose(handle), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{buf, 4}, nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(itf.pfReceive(conn, nullptr, 4), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

TEST_F(Open, EachReadinessIsReportedOnceUntilASendOrReceiveClearsIt)
{
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    ASSERT_TRUE(waitFor([] { return g_ready[0][COMMDRV_ACTION_SEND].load() == 1; }));
    settle();
    EXPECT_EQ(g_ready[0][COMMDRV_ACTION_SEND].load(), 1);
    EXPECT_EQ(g_ready[0][COMMDRV_ACTION_RECEIVE].load(), 0);

    RTS_UI8 byte = 1;
    RTS_UI32 sent = 0;
    ASSERT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{&byte, 1}, &sent), ERR_OK);
    settle();
    EXPECT_EQ(g_ready[0][COMMDRV_ACTION_SEND].load(), 1) << "the gateway has not taken it";
    service->set(toGw(0, kRdy), 0);
    ASSERT_TRUE(waitFor([] { return g_ready[0][COMMDRV_ACTION_SEND].load() == 2; }));

    offer({1, 2, 3});
    ASSERT_TRUE(waitFor([] { return g_ready[0][COMMDRV_ACTION_RECEIVE].load() == 1; }));
    settle();
    EXPECT_EQ(g_ready[0][COMMDRV_ACTION_RECEIVE].load(), 1);
    RTS_UI8 buf[8];
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    ASSERT_EQ(itf.pfReceive(conn, &pdu, sizeof buf), ERR_OK);
    offer({4});
    ASSERT_TRUE(waitFor([] { return g_ready[0][COMMDRV_ACTION_RECEIVE].load() == 2; }));
    settle();
    EXPECT_EQ(g_ready[0][COMMDRV_ACTION_SEND].load(), 2);
}

TEST_F(Open, CloseWritesState4AndDeletesTheDataMemories)
{
    EXPECT_EQ(itf.pfClose(conn), ERR_OK);
    EXPECT_EQ(sim->slotState(0), 4u);
    EXPECT_FALSE(osExists("Data_0_ToGateway"));
    EXPECT_FALSE(osExists("Data_0_ToZaDezezu"));
    sim->poll();
    EXPECT_EQ(sim->slotState(0), 0u) << "the gateway frees it";
}

TEST_F(Open, ASlotTheGatewayClosedGives257)
{
    sim->closeSlot(0);
    round();
    EXPECT_EQ(sim->slotState(0), 0u);
    EXPECT_FALSE(osExists("Data_0_ToGateway"));
    RTS_UI8 buf[4] = {};
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    RTS_UI32 sent = 0;
    EXPECT_EQ(itf.pfSend(conn, PROTOCOL_DATA_UNIT{buf, 4}, &sent), kConnLost);
    EXPECT_EQ(itf.pfReceive(conn, &pdu, 4), kConnLost);
    EXPECT_EQ(itf.pfClose(conn), ERR_OK);
}

// The service channel is shared with other runtimes: a slot the gateway closed that this
// driver never opened is theirs to free, and stays as it is.
TEST_F(Open, ASlotOfAnotherRuntimeTheGatewayClosedIsLeftToIt)
{
    const size_t state3 = toGw(3, 0) + 24;
    service->set(state3, 5);
    round();
    EXPECT_EQ(service->word(state3), 5u);
    EXPECT_EQ(sim->slotState(0), 3u) << "its own open slot is untouched";
}

TEST_F(CommDrvShm, APreCreatedDataMemoryIsReplacedAndNeverUsed)
{
    ASSERT_EQ(start(), ERR_OK);
    gateway("Taken", false);
    Mapping planted(os("Taken_0_ToGateway"), 10000, true);
    ASSERT_NE(planted.p, nullptr);
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    ASSERT_EQ(connect("Taken", &h), ERR_OK);
    RTS_UI8 secret[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    RTS_UI32 sent = 0;
    ASSERT_EQ(itf.pfSend(h, PROTOCOL_DATA_UNIT{secret, 4}, &sent), ERR_OK);
    EXPECT_EQ(planted.p[0], 0) << "the planted object sees nothing";
    Mapping fresh(os("Taken_0_ToGateway"), 10000);
    ASSERT_NE(fresh.p, nullptr);
    EXPECT_EQ(memcmp(fresh.p, secret, 4), 0);
}

// Through the gateway client: version exchange, a channel and a request; then words outside
// the data drop the gateway.
TEST_F(CommDrvShm, CarriesARequestEndToEndAndBadWordsDropTheGateway)
{
    ASSERT_EQ(start(), ERR_OK);
    gateway("E2E", true, GatewayShm::ConnectAnswer::Accept, [](ctlsim::GatewayServer &s) {
        s.setMessageHandler([](const Bytes &, const Bytes &m) { return Bytes(m.rbegin(), m.rend()); });
    });
    zdtest::GatewayRoundTrip trip([&] {
        commCycle();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    std::string base = "E2E";
    ASSERT_EQ(trip.connect(info->hDriver, {{0, PT_STRING, base.data()}}), ERR_OK);
    ASSERT_EQ(trip.openChannel(), ERR_OK);
    Bytes reply;
    ASSERT_EQ(trip.request({1, 2, 3}, reply), ERR_OK);
    EXPECT_EQ(reply, (Bytes{3, 2, 1}));

    GatewayShm::Script bad;
    bad.lengthBeyondMemory = true;
    sim->setScript(bad);
    RTS_RESULT r = trip.request({1, 2, 3}, reply);
    EXPECT_NE(r, ERR_OK);
    EXPECT_NE(r, 0xDEAD);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(trip.gw), static_cast<RTS_RESULT>(ERR_ZADEZEZU_UNKNOWN_GATEWAY))
        << "the gateway was dropped";
}

TEST_F(CommDrvShm, AfterAFaultInItsThreadTheOperationsFail)
{
    ASSERT_EQ(start(), ERR_OK);
    gateway("Fault", false);
    ASSERT_EQ(faultTask("ZaDezezuCommDrvShm"), ERR_OK);
    EXPECT_EQ(log.count("*EXCEPTION* <task>ZaDezezuCommDrvShm</task>"), 1u);
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    EXPECT_EQ(begin("Fault", rec, done), ERR_FAILED);
    EXPECT_EQ(sim->slotState(0), 0u);
    RTS_UI8 buf[4] = {};
    RTS_UI32 sent = 0;
    PROTOCOL_DATA_UNIT pdu{buf, 0};
    EXPECT_EQ(itf.pfSend(nullptr, PROTOCOL_DATA_UNIT{buf, 4}, &sent), ERR_FAILED);
    EXPECT_EQ(itf.pfReceive(nullptr, &pdu, 4), ERR_FAILED);
}

TEST_F(CommDrvShm, StartsAndStopsTwiceInOneProcess)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(start(), ERR_OK);
        gateway("Twice", false);
        RTS_HANDLE h = RTS_INVALID_HANDLE;
        ASSERT_EQ(connect("Twice", &h), ERR_OK);
        ASYNCRESULT rec;
        std::atomic<int> done{0};
        ASSERT_EQ(begin("Twice", rec, done), ERR_PENDING) << "left pending at the stop";
        stopDriver();
        EXPECT_EQ(sim->slotState(0), 4u) << "the open slot is closed at the exit";
        EXPECT_FALSE(osExists("Twice_0_ToGateway"));
        stopCm();
        sim.reset();
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }
}

} // namespace
