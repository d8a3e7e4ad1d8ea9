// A handler over the V3 object and the simulator's responder: its device, application and file
// services end to end, and its application state monitoring on a hand-moved clock (the cycle
// parameters, what is reported and what is not, the read holding the online access, and a stop
// that waits for a running read).
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3Sent.h"
#include "V3SimKind.h"
#include "V3SimCreator.h"

#include <PLCComFactory.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using ctlsim::V3Request;
using ctlsim::V3Responder;
using plchtest::Params;
using plchtest::V3SimKind;

class Probe : public plchtest::HandlerProbe
{
public:
    using HandlerProbe::HandlerProbe;
    int32_t readSkip() const { return m_iReadAppStateSkip; }
    AppStateListCmpTag &lists() { return m_AppStateListCmp; }
};

// What each report held: per list its count and the names with their change stamps.
struct Report
{
    uint32_t oldCount = 0, newCount = 0;
    std::vector<std::string> names;
    std::vector<uint32_t> changes;
};

class Reports : public CDIVAdizoreCallback
{
public:
    Reports() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long Notify(CDIVAdizore *, CallbackAddInfoTag info) override
    {
        if (info.ulType != CALLBACK_APP_STATES)
            return 0;
        Report r;
        r.oldCount = info.AddInf.pAppStateListCmp->AppStateListOld.ulNumOfApplications;
        const AppStateListTag &n = info.AddInf.pAppStateListCmp->AppStateListNew;
        r.newCount = n.ulNumOfApplications;
        for (uint32_t i = 0; i < n.ulNumOfApplications; i++) {
            r.names.push_back(n.pApplicationState[i].pszApplicationName);
            r.changes.push_back(n.pApplicationState[i].pApplicationInfo2->ulLastChanges);
        }
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(r);
        return 0;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports.size();
    }
    Report last()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports.back();
    }
    std::mutex mutex;
    std::vector<Report> reports;
};

bool eventually(const std::function<bool()> &condition, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 2) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

ctlsim::V3Application app(const std::string &name, uint32_t changes = 1)
{
    ctlsim::V3Application a;
    a.name = name;
    a.lastChanges = changes;
    return a;
}

class AppState : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateSim);
        s_pResponder = &responder;
        responder.authType = 0;
    }
    void TearDown() override
    {
        h.reset();
        PLCHSetComCreator(kTestKind, previous);
        s_pResponder = nullptr;
        s_pMade = nullptr;
        HandlerRuntime::TearDown();
    }
    Probe &make()
    {
        device = std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{});
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = kTestKind;
        config.bLogin = 0;
        // Every class logged: a failure shows the handler's own account of it.
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        SetSettingsFileName(settings.c_str());
        h = std::make_unique<Probe>(&config, &device->desc, nullptr);
        EXPECT_EQ(h->SetLogFile(dir.file("PLC.log").c_str()), RESULT_OK);
        return *h;
    }
    // Requests sent so far (under the kind's lock; the responder itself is the handler's).
    size_t served(uint16_t group, uint16_t service) const
    {
        size_t n = 0;
        if (s_pMade == nullptr)
            return 0;
        for (const auto &b : s_pMade->requests()) {
            V3Request r;
            if (ctlsim::parseV3(b, r).empty() && r.group == group && r.service == service)
                n++;
        }
        return n;
    }
    // Changes the controller while no exchange runs.
    void change(const std::function<void()> &fn)
    {
        h->EnterOnlineAccess(0xFFFFFFFFu);
        fn();
        h->LeaveOnlineAccess();
    }
    // One cycle of the given length: the clock moves and the next read has been made.
    void cycle(rtstest::ManualClock &clock, uint32_t ms)
    {
        const size_t reads = served(2, 24);
        clock.advanceMs(ms);
        ASSERT_TRUE(eventually([&] { return served(2, 24) > reads; }));
    }

    V3Responder responder;
    std::unique_ptr<Params> device;
    std::unique_ptr<Probe> h;
    PFPLCCOMCREATOR previous = nullptr;
};

TEST_F(AppState, CycleParameters)
{
    Probe &p = make();
    Reports cb;
    const struct
    {
        uint32_t interval, cycle;
        int32_t keepAliveSkip, readSkip;
    } rows[] = {{100, 200, 35, 0}, {1000, 1000, 7, 0}, {4999, 4999, 1, 0}, {5000, 5000, 0, 0},
        {10000, 10000, 0, 0}, {10001, 7000, 0, 1}, {30000, 7000, 0, 4}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.interval);
        EXPECT_EQ(p.StartReadAppState(r.interval, &cb), 0);
        EXPECT_EQ(p.keepAliveSleepTime(), r.cycle);
        EXPECT_EQ(p.keepAliveSkip(), r.keepAliveSkip);
        EXPECT_EQ(p.readSkip(), r.readSkip);
    }
    EXPECT_EQ(p.StopReadAppState(), 0);
    EXPECT_EQ(p.keepAliveSleepTime(), 7000u);
    EXPECT_EQ(p.keepAliveSkip(), 0);
    EXPECT_EQ(p.readSkip(), 4);  // kept
    EXPECT_EQ(p.lists().AppStateListOld.ulNumOfApplications, 0xFFFFFFFFu);
}

TEST_F(AppState, ReadsReportsAndKeepAliveChecks)
{
    rtstest::ManualClock clock;
    Probe &p = make();
    Reports cb;
    EXPECT_EQ(p.StartReadAppState(100, &cb), 0);
    ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    // The first read, of no application at all, is reported.
    ASSERT_TRUE(eventually([&] { return cb.count() == 1; }));
    EXPECT_EQ(cb.last().oldCount, 0xFFFFFFFFu);
    EXPECT_EQ(cb.last().newCount, 0u);
    ASSERT_TRUE(eventually([&] { return served(1, 1) == 2; }));  // the session's and the first check
    const size_t checks = served(1, 1);
    // Reads every 200 ms; a following empty one is not reported; a keep-alive check every
    // 36 cycles.
    for (int i = 1; i <= 35; i++)
        cycle(clock, 200);
    EXPECT_EQ(served(1, 1), checks);
    cycle(clock, 200);
    EXPECT_EQ(cb.count(), 1u);
    EXPECT_TRUE(eventually([&] { return served(1, 1) == checks + 1; }));
    EXPECT_EQ(served(1, 1), checks + 1);

    change([&] { responder.applications = {app("A"), app("B")}; });
    cycle(clock, 200);
    ASSERT_TRUE(eventually([&] { return cb.count() == 2; }));
    EXPECT_EQ(cb.last().names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(cb.last().oldCount, 0u);
    cycle(clock, 200);
    cycle(clock, 200);
    EXPECT_EQ(cb.count(), 2u);
    // Only the change stamp of one, then only the order.
    change([&] { responder.applications[1].lastChanges = 7; });
    cycle(clock, 200);
    ASSERT_TRUE(eventually([&] { return cb.count() == 3; }));
    EXPECT_EQ(cb.last().changes, (std::vector<uint32_t>{1, 7}));
    change([&] { std::swap(responder.applications[0], responder.applications[1]); });
    cycle(clock, 200);
    ASSERT_TRUE(eventually([&] { return cb.count() == 4; }));
    EXPECT_EQ(cb.last().names, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(p.StopReadAppState(), 0);
    EXPECT_EQ(p.lists().AppStateListOld.pApplicationState, nullptr);
    p.Disconnect();
}

TEST_F(AppState, SlowerIntervalsReadEverySoManyCycles)
{
    rtstest::ManualClock clock;
    Probe &p = make();
    Reports cb;
    EXPECT_EQ(p.StartReadAppState(10001, &cb), 0);
    ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    ASSERT_TRUE(eventually([&] { return served(2, 24) == 1; }));
    // 7000 ms cycles; the next read comes with the second one.
    clock.advanceMs(7000);
    ASSERT_TRUE(eventually([&] { return served(1, 1) >= 3; }));  // session, first and second check
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(served(2, 24), 1u);
    clock.advanceMs(7000);
    ASSERT_TRUE(eventually([&] { return served(2, 24) == 2; }));
    EXPECT_EQ(p.StopReadAppState(), 0);
    p.Disconnect();
}

TEST_F(AppState, TheReadHoldsTheOnlineAccessAndAStopWaitsForIt)
{
    rtstest::ManualClock clock;
    responder.applications = {app("A")};
    Probe &p = make();
    Reports cb;
    // Once armed, the keep-alive thread is held inside its next exchange, the read.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::atomic<bool> armed{false};
    const std::thread::id caller = std::this_thread::get_id();
    ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    ASSERT_TRUE(eventually([&] { return served(1, 1) == 2; }));  // the first cycle's check is sent
    // The hook is set under the online access, once that check has left its exchange (it is
    // counted before the exchange looks at the hook).
    ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), RESULT_OK);
    s_pMade->beforeReply = [&] {
        if (!armed || std::this_thread::get_id() == caller)
            return;
        std::unique_lock<std::mutex> lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };
    p.LeaveOnlineAccess();
    armed = true;
    EXPECT_EQ(p.StartReadAppState(1000, &cb), 0);
    clock.advanceMs(7000);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
    }
    std::atomic<bool> statusDone{false}, stopDone{false};
    std::thread service([&] {
        PLC_STATUS s;
        p.GetPlcStatus(&s);
        statusDone = true;
    });
    std::thread stop([&] {
        p.StopReadAppState();
        stopDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(statusDone);
    EXPECT_FALSE(stopDone);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    service.join();
    stop.join();
    EXPECT_TRUE(statusDone);
    EXPECT_TRUE(stopDone);
    EXPECT_EQ(p.lists().AppStateListNew.pApplicationState, nullptr);
    p.Disconnect();
}

using V3Services = AppState;

TEST_F(V3Services, WrappersReachTheResponder)
{
    ctlsim::V3Application running = app("A"), symbols = app("A.__Symbols");
    running.state = 1;
    symbols.state = 2;
    responder.applications = {running, symbols};
    responder.files["f.txt"] = ctlsim::Bytes{'x'};
    Probe &p = make();
    ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    p.StopKeeplive();
    // The symbol application does not count for the controller's state.
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    EXPECT_EQ(p.GetPlcStatus(&status), 0);
    EXPECT_EQ(status, PLC_STATE_RUNNNING);
    char **names = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(p.GetApplicationList(&names, &n), 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(p.GetApplicationStatus(&status, "A"), 0);
    EXPECT_EQ(p.SetApplicationStatus(PLC_STATE_STOP, "A"), 0);
    EXPECT_EQ(p.GetApplicationStatus(&status, "A"), 0);
    EXPECT_EQ(status, PLC_STATE_STOP);
    // The controller answers "no project" (-515): the handler reconnects on its own, its
    // thread started before the call returns. Forcing the state back instead raced that
    // reconnect, which closes the channel under the calls that follow.
    EXPECT_EQ(p.GetApplicationStatus(&status, "missing"), -1);
    ASSERT_TRUE(eventually([&] { return p.GetReconnectCycles() == 0 && p.GetState() == STATE_RUNNING; }));
    p.StopKeeplive();
    long boot = 5, archive = 5;
    EXPECT_EQ(p.CheckApplicationFileConsistency("A", &boot, &archive), 0);
    EXPECT_EQ(boot, 0);
    ProjectInfoTag *prj = nullptr;
    ApplicationInfoTag2 *info = nullptr;
    EXPECT_EQ(p.GetApplicationInfo("A", &prj, &info), 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ulLastChanges, 1u);
    DEVICE_OPERATION_MODE mode = DEVICE_OPMODE_UNKNOWN;
    EXPECT_EQ(p.GetDeviceOperationMode(&mode), 0);
    EXPECT_EQ(mode, DEVICE_OPMODE_DEBUG);
    responder.opModeChangeResult = 1;
    const long lRefused = p.SetDeviceOperationMode(DEVICE_OPMODE_LOCKED);
    EXPECT_GT(lRefused, 0);  // a refusal, translated
    EXPECT_EQ(p.CreateDirectory("d"), 0);
    EXPECT_EQ(p.CreateDirectory("d"), 24);
    EXPECT_EQ(p.RenameFile("f.txt", "g.txt"), 0);
    EXPECT_EQ(p.DeleteFile("f.txt"), 24);
    EXPECT_EQ(p.DeleteFile("g.txt"), 0);
    CDirInfo *pdi = nullptr;
    EXPECT_EQ(p.ReadDirectory(&pdi, ""), 0);
    ASSERT_NE(pdi, nullptr);
    EXPECT_EQ(pdi->GetNumOfEntries(), 1);  // the directory d
    delete pdi;
    EXPECT_EQ(p.RegisterBootApplication("A"), 0);
    EXPECT_EQ(p.RegisterBootApplication("missing"), 24);
    EXPECT_EQ(p.ResetApplication(PLC_RESET_WARM, "A"), 0);
    DeviceInfoTag3 *dev = nullptr;
    EXPECT_EQ(p.GetDeviceInfo(&dev), 0);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->ulTargetId, responder.identity.targetId);
    EXPECT_NE(p.GetDeviceSessionId(), 0u);
    EXPECT_EQ(p.BackupIECApplications(dir.file("bk").c_str(), nullptr, 0, 0), 43);  // no ".app": not verified
    EXPECT_EQ(p.RestoreIECApplications(dir.file("none").c_str(), nullptr, 0), 20);   // no "meta.info"
    responder.files["up.txt"] = ctlsim::Bytes{'u', 'p'};
    EXPECT_EQ(p.UploadFile("up.txt", dir.file("up.txt").c_str()), 0);
    EXPECT_EQ(plchtest::readFile(dir.file("up.txt")), "up");
    EXPECT_EQ(p.DownloadFile(dir.file("up.txt").c_str(), "down.txt"), 0);
    EXPECT_EQ(responder.files.count("down.txt"), 1u);
    EXPECT_EQ(p.UploadFile("missing.txt", dir.file("m.txt").c_str()), 24);
    EXPECT_EQ(p.RenameDirectory("d", "e"), 0);
    EXPECT_EQ(p.DeleteDirectory("e"), 0);
    EXPECT_EQ(p.DeleteDirectory("e"), 24);
    EXPECT_EQ(p.ReloadBootproject(), 0);
    EXPECT_EQ(p.ReloadBootApplication("A"), 0);
    ProjectInfoTag *project = nullptr;
    EXPECT_EQ(p.GetProjectInfo(&project), 0);
    ASSERT_NE(project, nullptr);
    char retain[64] = "";
    EXPECT_EQ(p.SaveRetains(retain, sizeof(retain), "A"), 0);
    EXPECT_STREQ(retain, "A.ret");
    EXPECT_EQ(p.RestoreRetains(retain, sizeof(retain), "A"), 0);
    EXPECT_EQ(p.CheckTarget(1, 2, 3), 11);  // no target check on V3
    EXPECT_EQ(p.SetPlcStatus(PLC_STATE_RUNNNING), 0);
    EXPECT_EQ(p.GetApplicationStatus(&status, "A"), 0);
    EXPECT_EQ(status, PLC_STATE_RUNNNING);
    EXPECT_EQ(p.SetPlcStatus(PLC_STATE_STOP), 0);
    EXPECT_EQ(p.ResetPlc(PLC_RESET_WARM), 0);
    EXPECT_EQ(p.ResetOriginDevice(), 0);
    EXPECT_FALSE(responder.originResets.empty());
    p.Disconnect();
}

// Transfers a controller keeps going: an upload fed a sliver per reply or declaring more than
// the handler takes, and a listing fed one entry (or one byte) per reply without end, each end
// after a few rounds (the one-entry listing at its cap of entries) with an error the caller sees, uploads with the controller told (abort).
// A large file in blocks that fill a share of the buffer still arrives whole.
struct EndlessTransfer
{
    const char *name;
    bool listing;
    uint32_t declared;        // the size an upload's start declares
    uint32_t perReply;        // bytes of each upload block, or names of each listing reply
    long expected;            // what the handler answers
    size_t maxRequests;       // of the service's rounds (8/7 or 8/12)
};

const EndlessTransfer kEndlessTransfers[] = {
    {"upload_one_byte_a_reply", false, 4522073, 1, 24, 4},
    {"upload_three_bytes_a_reply", false, 4522073, 3, 24, 4},
    {"upload_declares_4_gib", false, 0xFFFFFFFFu, 0x3000, 24, 0},
    {"upload_of_200_kib_in_blocks", false, 200 * 1024, 1000, 0, 205},
    {"listing_one_entry_a_reply", true, 0, 1, 24, 101},
    {"listing_no_entry_a_reply", true, 0, 0, 24, 4},
};

TEST_F(V3Services, NoControllerKeepsATransferGoing)
{
    for (const EndlessTransfer &c : kEndlessTransfers) {
        SCOPED_TRACE(c.name);
        responder = V3Responder();
        responder.authType = 0;
        uint32_t handed = 0;
        responder.script(8, 5, [&](const V3Request &r) {
            ctlsim::V3Writer w(r.bigEndian, r.sessionId, 0x88, 5);
            w.open(132);
            w.u32s(2, {0, c.declared});
            w.u32(3, 0x77);
            w.u16(8, 0);
            w.close(132);
            handed = 0;
            return w.finish();
        });
        responder.script(8, 7, [&](const V3Request &r) {
            ctlsim::V3Writer w(r.bigEndian, r.sessionId, 0x88, 7);
            const uint32_t n = std::min(c.perReply, c.declared - handed);
            w.u32(6, n);
            ctlsim::Bytes block(n);
            for (uint32_t i = 0; i < n; i++)
                block[i] = static_cast<uint8_t>((handed + i) * 7);
            handed += n;
            w.blob(handed == c.declared ? 7 : 5, block);
            w.u16(8, 0);
            return w.finish();
        });
        for (uint16_t end : {8, 9})
            responder.script(8, end, [end](const V3Request &r) {
                ctlsim::V3Writer w(r.bigEndian, r.sessionId, 0x88, end);
                w.u16(7, 0);
                return w.finish();
            });
        uint32_t listed = 0;
        responder.script(8, 12, [&](const V3Request &r) {
            ctlsim::V3Writer w(r.bigEndian, r.sessionId, 0x88, 12);
            w.open(141);
            for (uint32_t i = 0; i < c.perReply; i++, listed++) {
                w.open(144);
                w.text(14, "entry" + std::to_string(listed));
                w.u32s(15, {0, 0, 0, 0, 0});
                w.close(144);
            }
            w.open(144);
            w.u16(8, 27);  // more follows, always
            w.u32(31, 0x4C000000u + listed);
            w.close(144);
            w.close(141);
            return w.finish();
        });
        Probe &p = make();
        ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
        p.StopKeeplive();
        s_pMade->m_transferLimits.lListingEntries = 100;
        const size_t before = served(8, c.listing ? 12 : 7);
        const std::string host = dir.file(std::string(c.name) + ".bin");
        if (c.listing) {
            CDirInfo *pdi = nullptr;
            EXPECT_EQ(p.ReadDirectory(&pdi, "dir"), c.expected);
            EXPECT_EQ(pdi, nullptr);
            delete pdi;
        } else {
            EXPECT_EQ(p.UploadFile("plc.bin", host.c_str()), c.expected);
            EXPECT_EQ(served(8, 9) + served(8, 8), 1u) << "the transfer is ended on the controller";
            EXPECT_EQ(served(8, 9), c.expected != 0 ? 1u : 0u);
            if (c.expected == 0) {
                const std::string got = plchtest::readFile(host);
                ASSERT_EQ(got.size(), c.declared);
                bool same = true;
                for (uint32_t i = 0; i < c.declared; i++)
                    same = same && static_cast<uint8_t>(got[i]) == static_cast<uint8_t>(i * 7);
                EXPECT_TRUE(same);
            }
        }
        EXPECT_LE(served(8, c.listing ? 12 : 7) - before, c.maxRequests);
        EXPECT_EQ(p.GetState(), STATE_RUNNING) << "a refused transfer is no communication error";
        p.Disconnect();
        h.reset();
    }
}

// A Disconnect from another thread ends a caller's upload under way at its next round, although
// the controller would go on sending full blocks for a long while: the Disconnect waits for
// the online access that upload holds.
TEST_F(V3Services, ADisconnectEndsAnUploadUnderWay)
{
    responder.uploadBlock = 1000;
    responder.files["big.bin"] = ctlsim::Bytes(8u << 20, 0x5A);
    Probe &p = make();
    ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    std::atomic<std::thread::id> uploader{};
    std::atomic<int> rounds{0}, afterDisconnect{-1};
    // The uploader's fifth exchange waits until the Disconnect has begun; then the exchanges
    // it still makes are counted.
    s_pMade->beforeReply = [&] {
        if (std::this_thread::get_id() != uploader.load())
            return;
        if (++rounds == 5) {
            for (int looks = 0; looks < 20000 && p.GetState() != STATE_DISCONNECT; looks++)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(p.GetState(), STATE_DISCONNECT);
            afterDisconnect = 0;
        } else if (afterDisconnect >= 0) {
            ++afterDisconnect;
        }
    };
    std::atomic<long> uploaded{-100};
    std::thread upload([&] {
        uploader = std::this_thread::get_id();
        uploaded = p.UploadFile("big.bin", dir.file("big.bin").c_str());
    });
    ASSERT_TRUE(eventually([&] { return rounds.load() >= 5; }));
    // The Disconnect returns within the handle's time-out, counted in looks.
    std::atomic<bool> disconnected{false};
    std::atomic<long> disconnect{-100};
    std::thread disconnecting([&] {
        disconnect = p.Disconnect();
        disconnected = true;
    });
    EXPECT_TRUE(eventually([&] { return disconnected.load(); }, static_cast<int>(p.GetTimeout())))
        << "the Disconnect waited longer than the handle's time-out of " << p.GetTimeout() << " ms";
    disconnecting.join();
    EXPECT_EQ(disconnect.load(), 0);
    upload.join();
    EXPECT_NE(uploaded.load(), 0) << "the caller sees the upload end unfinished";
    // The block in flight, then the abort; a round more when the cancel came after the state.
    EXPECT_LE(afterDisconnect.load(), 3);
    ASSERT_FALSE(responder.transferEnds.empty());
    EXPECT_EQ(responder.transferEnds.back(), 9);
}

} // namespace
