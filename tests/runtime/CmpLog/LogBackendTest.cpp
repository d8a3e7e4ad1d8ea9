// Backends and dumping: cyclic portions, failing backends, registration rules.
#include "LogTestSupport.h"
#include "rtstest/CmRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace rtstest;

namespace logtest {

namespace {

// Checks how a logger hands its entries to a backend, using a fake backend component that records
// what it gets. The component's entry function registers the class, the logger reaches the fake
// through createInstance and query, and beAdd then stores or refuses each entry in g_backend. That
// record is global, so it is reset before a test starts the runtime. Tests add entries, run
// communication cycles or switch the logger to immediate dumping, and compare the recorded texts.
BackendRecord g_backend;
INIT_STRUCT g_init;

struct BackendObject
{
    IBase base;
    ICmpLogBackend itf;
};
BackendObject g_object;

RTS_HANDLE beCreate(RTS_HANDLE, CLASSID, LogOptions *)
{
    ++g_backend.created;
    return reinterpret_cast<RTS_HANDLE>(0x1234);
}

RTS_RESULT beDelete(RTS_HANDLE)
{
    ++g_backend.deleted;
    return ERR_OK;
}

// Counts the offer before deciding, so refused entries show up in offers but not in texts. A
// refusal is reported through pResult alone; the handle comes back unchanged either way.
RTS_HANDLE beAdd(RTS_HANDLE h, LogOptions *, LogEntry *e, RTS_RESULT *pResult)
{
    ++g_backend.offers;
    if (!g_backend.refuse.empty() && g_backend.refuse == e->szInfo) {
        *pResult = ERR_FAILED;
        return h;
    }
    g_backend.texts.push_back(e->szInfo);
    *pResult = ERR_OK;
    return h;
}

RTS_UI32 addRef(IBase *b) { return ++b->iRefCount; }
RTS_UI32 release(IBase *b) { return --b->iRefCount; }
// The reference is counted on the base object, while the function table is filled anew at each
// successful query. For a foreign interface id pResult stays untouched and null is the only sign
// of failure.
void *query(IBase *b, ITFID iid, RTS_RESULT *pResult)
{
    if (iid != LOG_ITF_BACKEND)
        return nullptr;
    ++b->iRefCount;
    g_object.itf = {b, beCreate, beDelete, beAdd};
    if (pResult)
        *pResult = ERR_OK;
    return &g_object.itf;
}

IBase *createInstance(CLASSID cid, RTS_RESULT *pResult)
{
    // The factory knows a single class, so other class ids registered in these tests get no
    // instance from here.
    if (cid != kBackendClass)
        return nullptr;
    g_object.base = {0, 0, nullptr, addRef, release, query, kBackendClass};
    *pResult = ERR_OK;
    return &g_object.base;
}

RTS_RESULT deleteInstance(IBase *) { return ERR_OK; }
RTS_RESULT hook(RTS_UI32, RTS_UINTPTR, RTS_UINTPTR) { return ERR_OK; }

} // namespace

BackendRecord &backend()
{
    return g_backend;
}

int BackendCmp__Entry(INIT_STRUCT *pInit)
{
    pInit->CmpId = 0x3100;
    pInit->pfHookFunction = hook;
    pInit->pfCreateInstance = createInstance;
    pInit->pfDeleteInstance = deleteInstance;
    g_init = *pInit;
    pInit->pfCMRegisterClass(0x3100, kBackendClass);
    return 0;
}

} // namespace logtest

namespace {

using namespace logtest;

class LogBackend : public CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        backend() = BackendRecord();
        std::vector<StaticComponent> rows = coreComponents();
        // The backend component has to be among the started ones, since its entry function
        // registers the class that LogRegisterBackend is given.
        rows.push_back({"BackendCmp", BackendCmp__Entry, 0});
        ASSERT_EQ(startCm(rows), ERR_OK);
        LogOptions o{};
        strcpy(o.szName, "Cyclic");
        o.bEnable = 1;
        o.iType = LT_DUMP_CYCLIC | LT_TIMESTAMP_MS;
        o.iFilter = 0xFF;
        o.iMaxEntries = 20;
        RTS_RESULT r;
        cyclic = LogCreate(&o, &r);
        ASSERT_EQ(r, ERR_OK);
    }
    void add(int n, const char *prefix = "e")
    {
        // The counter runs on across calls, so add(3) followed by add(2) yields e1 to e5 and each
        // text stays unique within a test.
        for (int i = 0; i < n; ++i)
            LogAdd(cyclic, 0x3100, LOG_INFO, 0, 0, "%s%d", prefix, ++counter);
    }
    RTS_HANDLE cyclic = RTS_INVALID_HANDLE;
    int counter = 0;
};

TEST_F(LogBackend, CyclicDumpHandsFourPerCycle)
{
    ASSERT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_OK);
    EXPECT_EQ(backend().created, 1);
    add(10);
    std::vector<size_t> sizes;
    for (int i = 0; i < 4; ++i) {
        commCycle();
        sizes.push_back(backend().texts.size());
    }
    // At most four entries go out per cycle: 10 entries leave as 4, 4 and 2, and the fourth cycle
    // finds nothing new.
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 8, 10, 10}));
    EXPECT_EQ(backend().texts.front(), "e1");
    EXPECT_EQ(backend().texts.back(), "e10");
}

TEST_F(LogBackend, RefusedEntryIsSkippedAfterThreeOffers)
{
    ASSERT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_OK);
    // e2 blocks what is queued behind it: after two cycles the backend has e1 but not e3. Once the
    // third refusal makes the logger skip e2, the rest follows in order.
    backend().refuse = "e2";
    add(3);
    commCycle();
    commCycle();
    EXPECT_EQ(backend().texts, std::vector<std::string>{"e1"});
    add(2);
    commCycle();
    commCycle();
    commCycle();
    // The warning goes to the same logger and reaches the backend too.
    EXPECT_EQ(backend().texts, (std::vector<std::string>{"e1", "e3", "e4", "e5",
                                                         "Log backend of class 28673 refused an entry 3 times; "
                                                         "the entry is skipped"}));
    EXPECT_EQ(log.count("refused an entry 3 times"), 1u);
}

TEST_F(LogBackend, RegistrationRules)
{
    EXPECT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_OK);
    EXPECT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_DUPLICATE);
    EXPECT_EQ(LogUnregisterBackend(cyclic, kBackendClass), ERR_OK);
    EXPECT_EQ(backend().deleted, 1);
    // Unregistering deletes the backend's instance but does not make the class registrable again
    // on this logger.
    EXPECT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_DUPLICATE);
    EXPECT_EQ(LogRegisterBackend(cyclic, 0x7002), ERR_OK);
    EXPECT_EQ(LogRegisterBackend(cyclic, 0x7003), ERR_OK);
    EXPECT_EQ(LogRegisterBackend(cyclic, 0x7004), ERR_OK);  // no free slot: nothing changes
    EXPECT_EQ(LogDumpEntries(nullptr), ERR_PARAMETER);
}

TEST_F(LogBackend, EntriesOfComponentZeroNeverReachABackend)
{
    ASSERT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_OK);
    LogAdd(cyclic, 0, LOG_INFO, 0, 0, "anonymous");
    add(1);
    commCycle();
    EXPECT_EQ(backend().texts, std::vector<std::string>{"e1"});
}

class LogBackendSettings : public CmRuntimeFixture {};

TEST_F(LogBackendSettings, BackendClassFromSettings)
{
    backend() = BackendRecord();
    char dir[] = "/tmp/logbackend_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string ini = std::string(dir) + "/log.ini";
    FILE *f = fopen(ini.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // 28673 is kBackendClass (0x7001) in decimal. It sits under the second logger, so the entry
    // below must be added to that one to reach the backend.
    fputs("[CmpLog]\nLogger.0.Name=PlcLog\nLogger.1.Name=Second\nLogger.1.Backend.0.ClassId=28673\n", f);
    fclose(f);
    std::vector<StaticComponent> rows = coreComponents();
    rows.push_back({"BackendCmp", BackendCmp__Entry, 0});
    ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    EXPECT_EQ(backend().created, 1);
    RTS_RESULT r;
    RTS_HANDLE second = LogOpen("Second", &r);
    ASSERT_EQ(r, ERR_OK);
    LogAdd(second, 0x3100, LOG_INFO, 0, 0, "to the backend");
    commCycle();
    EXPECT_EQ(backend().texts, std::vector<std::string>{"to the backend"});
    // The backend is deleted during shutdown, so the count can be checked only after stopCm.
    stopCm();
    EXPECT_EQ(backend().deleted, 1);
    std::string rm = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(rm.c_str()), 0);
}

// Threads that add at the same time: the one that dumps also hands over what the others
// added while it dumped, so the last entries of a burst reach the backend before any
// further add comes.
TEST_F(LogBackend, DumpAlwaysHandsTheLastEntriesOfConcurrentAdds)
{
    LogOptions *o = nullptr;
    ASSERT_EQ(LogGetOptions(cyclic, &o), ERR_OK);
    // LogGetOptions gives access to the logger's own options, so this write turns the cyclic
    // logger into one that dumps on each add.
    o->iType = LT_DUMP_ALWAYS | LT_TIMESTAMP_MS;
    ASSERT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_OK);
    constexpr int kThreads = 3;
    const int rounds = 3000;
    // round releases the threads into the next round and arrived counts finished adds over all
    // rounds, so after round r it stands at r * 3.
    std::atomic<int> arrived{0}, round{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 1; r <= rounds; ++r) {
                while (round.load() < r)
                    std::this_thread::yield();
                LogAdd(cyclic, 0x3100, LOG_INFO, 0, 0, "r%d t%d", r, t);
                // Counted only after LogAdd has returned. When the main thread sees the full
                // count, no add is running and it can read the backend's texts without a lock.
                ++arrived;
            }
        });
    int lost = 0;
    for (int r = 1; r <= rounds && lost == 0; ++r) {
        round = r;
        while (arrived.load() < r * kThreads)
            std::this_thread::yield();
        // Every add has returned: all of them are with the backend.
        lost = r * kThreads - int(backend().texts.size());
        if (lost != 0)
            ADD_FAILURE() << lost << " entries of round " << r << " not handed over";
    }
    // If a round lost entries the loop above ended early; this lets the threads run through their
    // remaining rounds, as join would otherwise wait forever.
    round = rounds;
    for (std::thread &t : threads)
        t.join();
}

TEST_F(LogBackend, DumpAlwaysHandsEveryAddAtOnce)
{
    LogOptions *o = nullptr;
    ASSERT_EQ(LogGetOptions(cyclic, &o), ERR_OK);
    o->iType = LT_DUMP_ALWAYS | LT_TIMESTAMP_MS;
    ASSERT_EQ(LogRegisterBackend(cyclic, kBackendClass), ERR_OK);
    // Six is more than the four a cycle hands over, and no cycle is run: the adds themselves must
    // deliver the entries.
    add(6);
    EXPECT_EQ(backend().texts.size(), 6u);
}

} // namespace
