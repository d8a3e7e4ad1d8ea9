// HandlerCycFixture.h: a handler of the test kind connected to a V3 object over the
// simulator's service responder, whose store the test changes between the update threads'
// reads, and a recorder of the notifications of its lists.
#pragma once

#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3Sent.h"
#include "V3SimKind.h"
#include "V3SimCreator.h"

#include <PLCComFactory.h>
#include <SysEvent.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace plchcyc {

using ctlsim::V3Responder;
using plchtest::HandlerProbe;
using plchtest::Params;
using plchtest::V3SimKind;

// Stands for the log line of an update thread's end.
const char *const kThreadEnds = "UpdateThread ends";

// Records the notifications of lists; answers as told.
class Recorder : public CDIVAdizoreCallback
{
public:
    Recorder() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long Notify(CDIVAdizore *pHandler, CallbackAddInfoTag info) override
    {
        // The changed positions are fetched and copied before m_mutex is taken, so the call back
        // into the handler never runs under this lock and a test thread in count() or waitFor() is
        // not held up by it.
        std::vector<uint32_t> changed;
        if (info.ulType == CALLBACK_DATA_CHANGED) {
            PlcVarValue **pp = nullptr;
            uint32_t *pulIndex = nullptr;
            uint32_t n = 0;
            EXPECT_EQ(pHandler->CycReadChangedVars(info.AddInf.hCycList, &pp, &pulIndex, &n), 0);
            changed.assign(pulIndex, pulIndex + n);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        types.push_back(info.ulType);
        lists.push_back(info.AddInf.hCycList);
        // Only data changes add an entry, an empty one included, so entry k of changes belongs to
        // the k-th CALLBACK_DATA_CHANGED and not to position k of types.
        if (info.ulType == CALLBACK_DATA_CHANGED)
            changes.push_back(changed);
        m_cv.notify_all();
        return answer;
    }
    // Counts since construction, as nothing clears the record. To await new notifications, a test
    // takes the count first and then waits for that count plus n.
    size_t count(uint32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t n = 0;
        for (uint32_t t : types)
            n += t == type ? 1 : 0;
        return n;
    }
    // Waits in real time for at least n notifications of the type.
    bool waitFor(uint32_t type, size_t n, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate runs with m_mutex held, so it counts by itself: calling count() here would
        // lock the same non-recursive mutex twice. False means the time ran out with fewer than n.
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            size_t k = 0;
            for (uint32_t t : types)
                k += t == type ? 1 : 0;
            return k >= n;
        });
    }
    // Returns a copy made under the lock, so the caller can index it while update threads go on
    // appending.
    std::vector<std::vector<uint32_t>> changeSets() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return changes;
    }
    // Atomic because the test sets it while an update thread may be returning it from Notify().
    std::atomic<long> answer{0};

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<uint32_t> types;
    std::vector<HCYCLIST> lists;
    std::vector<std::vector<uint32_t>> changes;
};

class HandlerCyc : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateSim);
        s_pResponder = &responder;
        responder.authType = 0;
        ctlsim::V3Symbol app;
        app.name = "App";
        app.branch = true;
        app.children = { plchtest::symbolLeaf("d0", 8, 4), plchtest::symbolLeaf("s", 16, 11) };
        responder.roots = { app };
        // Each variable holds four bytes equal to its number, for example v3 is 3, 3, 3, 3, so
        // firstBytes() shows which variable a value came from. Tests also rely on v3 being at
        // index 3 of responder.variables.
        for (int i = 0; i < 5; i++)
            variable("v" + std::to_string(i), ctlsim::Bytes(4, static_cast<uint8_t>(i)));
    }
    void TearDown() override
    {
        // The handler goes first, while the responder pointer and the creator it was connected
        // with are still in place.
        h.reset();
        PLCHSetComCreator(kTestKind, previous);
        s_pResponder = nullptr;
        s_pMade = nullptr;
        HandlerRuntime::TearDown();
    }
    // Appends to the responder directly and not through store(), so it belongs before the lists
    // are defined, when no update thread is reading.
    void variable(const std::string &name, ctlsim::Bytes value)
    {
        ctlsim::V3Variable v;
        v.name = name;
        v.value = std::move(value);
        responder.variables.push_back(v);
    }
    HandlerProbe &connected(int bLoadSymbols = 0, std::vector<std::pair<std::string, std::string>> rows = {})
    {
        // Kept in a member because the handler is given the address of desc, which has to stay
        // valid as long as the handler does.
        device = std::make_unique<Params>(std::move(rows));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = kTestKind;
        config.bLogin = 0;
        // The log must go to a file, with every filter bit set, because logged() finds its lines
        // by reading PLC.log back.
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.ulReconnectTime = 20;
        SetSettingsFileName(settings.c_str());
        h = std::make_unique<HandlerProbe>(&config, &device->desc, nullptr);
        EXPECT_EQ(h->SetLogFile(dir.file("PLC.log").c_str()), RESULT_OK);
        EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, bLoadSymbols), RESULT_OK);
        EXPECT_EQ(h->GetState(), STATE_RUNNING);
        h->StopKeeplive();
        return *h;
    }
    // Changes the responder's store between the update threads' reads.
    void store(const std::function<void(V3Responder &)> &f) { s_pMade->withResponder(f); }
    // Log lines holding the part, and the update thread's end when the part is kThreadEnds.
    size_t logged(const std::string &part) const
    {
        std::istringstream text(plchtest::readFile(dir.file("PLC.log")));
        const bool bEnds = part == kThreadEnds;
        size_t n = 0;
        for (std::string line; std::getline(text, line);) {
            // The id stands between the two parts, so no single fixed text would match. The text
            // of kThreadEnds itself is never searched for; it only selects this test.
            if (bEnds ? line.find("UpdateThread (Id") != std::string::npos && line.find("terminates") != std::string::npos
                      : line.find(part) != std::string::npos)
                n++;
        }
        return n;
    }
    bool waitLogged(const std::string &part, size_t n, int ms = 5000) const
    {
        // Only the sleeps are counted, not the time spent reading the log, so the real wait can
        // exceed ms. The default of 5000 gives up to 1000 polls.
        for (int waited = 0; waited < ms; waited += 5) {
            if (logged(part) >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return logged(part) >= n;
    }
    static bool eventually(const std::function<bool()> &done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The condition is evaluated once more after the loop, even when it has just held. It
        // should therefore be one that stays true and can be repeated without side effects.
        return done();
    }
    bool waitState(DIVADIZORE_STATE state) const
    {
        return eventually([&] { return h->GetState() == state; });
    }
    // The first value byte of each value, read as the client does.
    std::vector<int> firstBytes(HCYCLIST hList)
    {
        std::vector<int> out;
        EXPECT_EQ(h->CycEnterVarAccess(hList), 1);
        PlcVarValue **pp = nullptr;
        uint32_t n = 0;
        // A failed read leaves the result empty instead of ending the test. The bytes are copied
        // out between entering and leaving the access, which is left on either path.
        if (h->CycReadVars(hList, &pp, &n) == 0)
            for (uint32_t i = 0; i < n; i++)
                out.push_back(pp[i]->byData[0]);
        h->CycLeaveVarAccess(hList);
        return out;
    }
    HCYCLIST define(std::vector<std::string> names, uint32_t rate, Recorder *pReady, Recorder *pChange,
                    RTS_HANDLE hEvent = nullptr, uint32_t flags = 0, Recorder *pReactivate = nullptr,
                    long *plResult = nullptr)
    {
        // The handler takes writable char pointers, so they point into the by-value copies in
        // names and are valid only until define() returns.
        std::vector<char *> p;
        for (std::string &n : names)
            p.push_back(&n[0]);
        // A start value that shows when the call never wrote its result.
        long lResult = -99;
        // The reactivation callback comes last here, after the result pointer, whereas define()
        // takes the two in the opposite order.
        HCYCLIST hList = h->CycDefineVarList(p.data(), static_cast<uint32_t>(p.size()), rate, pReady, pChange, hEvent,
                                             flags, &lResult, pReactivate);
        if (plResult != nullptr)
            *plResult = lResult;
        return hList;
    }
    // Read requests (9/3) the object sent from the from-th request on, with their flags: -1
    // for none, which means the list's own (with changed values, as defined).
    std::vector<int64_t> readFlags(size_t from = 0) const
    {
        std::vector<int64_t> out;
        const auto all = s_pMade->requests();
        // The index counts all requests, not just reads, so a test takes requests().size()
        // beforehand and passes it as from.
        for (size_t i = from; i < all.size(); i++) {
            const ctlsim::V3Request r = plchtest::parsed(all[i]);
            if (r.group != 9 || r.service != 3)
                continue;
            const ctlsim::V3Tag *t = r.find(19);
            // The 64-bit type keeps -1 apart from every 32-bit flag value. A tag with fewer than
            // four bytes yields 0.
            int64_t v = t != nullptr ? 0 : -1;
            if (t != nullptr && t->content.size() >= 4)
                for (int k = 0; k < 4; k++)
                    v |= static_cast<uint32_t>(t->content[r.bigEndian ? 3 - k : k]) << (8 * k);
            out.push_back(v);
        }
        return out;
    }

    // Declared ahead of h, as device is, so both outlive the handler even without the reset in
    // TearDown().
    V3Responder responder;
    std::unique_ptr<Params> device;
    std::unique_ptr<HandlerProbe> h;
    PFPLCCOMCREATOR previous = nullptr;
};

} // namespace plchcyc
