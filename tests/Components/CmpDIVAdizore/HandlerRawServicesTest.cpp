// Raw services of the handler over a scripted communication object: the synchronous exchange
// and the ring of 32 asynchronous requests that the async manager thread works off, its
// limits, its order, a reply too large for the caller's buffer, failures, the disconnect with
// requests still queued, and client threads queueing and fetching at once.
#include "HandlerRuntime.h"
#include "ScriptedCom.h"
#include "V3SimCreator.h"

#include <PLCComFactory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using plchtest::ByteString;
using plchtest::HandlerProbe;
using plchtest::LogLineHolding;
using plchtest::ScriptedCom;

constexpr uint32_t kForever = 0xFFFFFFFFu;

ScriptedCom *s_pNext = nullptr;

CPLCComBase *CreateScripted(PlcConfig *, PlcDeviceDesc *, RTS_HANDLE, CDIVAdizore *)
{
    ScriptedCom *p = s_pNext;
    s_pNext = nullptr;
    return p;
}

// Notes the invoke ids of the completions it is told of.
class Completions : public CDIVAdizoreCallback
{
public:
    Completions() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long Notify(CDIVAdizore *, CallbackAddInfoTag info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EXPECT_EQ(info.ulType, static_cast<uint32_t>(CALLBACK_ASYNC_REPLY));
        ids.push_back(info.AddInf.iInvokeId);
        m_cv.notify_all();
        return 0;
    }
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return ids.size() >= n; });
    }
    std::vector<int> seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ids;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int> ids;
};

// The reply to a request: the request's bytes in reverse.
ByteString Reversed(const ByteString &request)
{
    return ByteString(request.rbegin(), request.rend());
}

class HandlerRaw : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateScripted);
    }
    void TearDown() override
    {
        handlers.clear();
        PLCHSetComCreator(kTestKind, previous);
        HandlerRuntime::TearDown();
    }
    // A connected handler whose object answers the first n exchanges with the reversed
    // request; exchanges past them fail.
    template <typename Handler = HandlerProbe>
    Handler &connected(int n = 64, const char *name = "PLC")
    {
        PlcConfig config;
        config.pszName = UtlStrDup(name);
        config.it = kTestKind;
        config.bLogin = 0;
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.ulReconnectTime = 0xFFFFFFFFu;  // error handling logs instead of reconnecting
        SetSettingsFileName(settings.c_str());
        auto made = std::make_unique<Handler>(&config, nullptr, nullptr);
        Handler &h = *made;
        handlers.push_back(std::move(made));
        EXPECT_EQ(h.SetLogFile(dir.file(std::string(name) + ".log").c_str()), RESULT_OK);
        com = new ScriptedCom();
        for (int i = 0; i < n; i++)
            com->respond(Reversed);
        s_pNext = com;
        EXPECT_EQ(h.Connect(kForever, nullptr, 0), RESULT_OK);
        EXPECT_EQ(h.GetState(), STATE_RUNNING);
        h.StopKeeplive();
        return h;
    }
    // Fetches the oldest reply once it is done.
    long fetch(HandlerProbe &h, int &id, ByteString &reply, long &lService, uint32_t ulBuffer = 256)
    {
        reply.assign(ulBuffer, 0xEE);
        for (int waited = 0; waited < 10000; waited += 2) {
            unsigned char *p = reply.data();
            uint32_t ul = ulBuffer;
            const long r = h.AsyncGetServiceReply(&id, &p, &ul, &lService);
            if (r != 17) {
                if (r == 0 && ul <= ulBuffer)
                    reply.resize(ul);
                else if (r == 0)
                    reply.assign(1, static_cast<unsigned char>(ul));  // the size asked for
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 17;
    }
    size_t logged(const std::string &name, const std::string &part) const
    {
        const std::string text = plchtest::readFile(dir.file(name + ".log"));
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
        return n;
    }

    PFPLCCOMCREATOR previous = nullptr;
    // The tests' completions outlive the handlers: a test that fails with requests still
    // queued leaves them to the handler's end, which tells this object of them.
    Completions done;
    std::vector<std::unique_ptr<HandlerProbe>> handlers;
    ScriptedCom *com = nullptr;
};

TEST_F(HandlerRaw, SynchronousExchange)
{
    HandlerProbe &h = connected();
    unsigned char request[3] = {1, 2, 3};
    unsigned char *pReply = nullptr;
    uint32_t ulReply = 0;
    ASSERT_EQ(h.SyncSendService(request, 3, &pReply, &ulReply), 0);
    ASSERT_EQ(ulReply, 3u);
    EXPECT_EQ(ByteString(pReply, pReply + 3), (ByteString{3, 2, 1}));
    delete[] pReply;

    // A zero length is refused without the online access, which another thread holds.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread holder([&] {
        h.EnterOnlineAccess(kForever);
        {
            std::lock_guard<std::mutex> lock(m);
            held = true;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        h.LeaveOnlineAccess();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held; });
    }
    const size_t sent = com->requests.size();
    EXPECT_EQ(h.SyncSendService(request, 0, &pReply, &ulReply), 9);
    EXPECT_EQ(h.SyncSendService(nullptr, 3, &pReply, &ulReply), 9);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_EQ(com->requests.size(), sent);
    // The log prints all four values of a request.
    int id = 0;
    EXPECT_EQ(h.AsyncSendService(&id, request, 3, nullptr), 0);
    EXPECT_EQ(logged("PLC", "ulSendSize=3, pAsyncServiceCallback=0x"), 1u);
}

TEST_F(HandlerRaw, RingLimitsOrderAndNotifications)
{
    HandlerProbe &h = connected();
    int id = 0;
    ByteString reply;
    long lService = 99;
    EXPECT_EQ(h.AsyncGetServiceReply(&id, nullptr, nullptr, nullptr), 9);
    unsigned char *pBuffer = nullptr;
    uint32_t ulBuffer = 0;
    EXPECT_EQ(h.AsyncGetServiceReply(&id, &pBuffer, &ulBuffer, nullptr), 20);  // nothing queued
    EXPECT_EQ(h.AsyncSendService(nullptr, reinterpret_cast<unsigned char *>(&id), 1, nullptr), 9);

    // The thread waits for the online access this thread holds: nothing is sent meanwhile.
    ASSERT_EQ(h.EnterOnlineAccess(kForever), 0);
    std::vector<int> ids;
    for (int i = 0; i < 32; i++) {
        unsigned char request[2] = {static_cast<unsigned char>(i), 0xA0};
        ASSERT_EQ(h.AsyncSendService(&id, request, 2, &done), 0) << i;
        ids.push_back(id);
        if (i > 0) {
            EXPECT_EQ(ids[i], ids[i - 1] + 1);
        }
    }
    unsigned char extra[1] = {0x55};
    EXPECT_EQ(h.AsyncSendService(&id, extra, 1, &done), 20);
    EXPECT_EQ(h.AsyncGetServiceReply(&id, &pBuffer, &ulBuffer, nullptr), 17);  // not sent yet
    h.LeaveOnlineAccess();

    ASSERT_TRUE(done.waitFor(1));
    ASSERT_EQ(fetch(h, id, reply, lService), 0);
    EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(lService, 0);
    EXPECT_EQ(reply, (ByteString{0xA0, 0}));
    // One fetch makes room for one more.
    ASSERT_EQ(h.AsyncSendService(&id, extra, 1, &done), 0);
    ids.push_back(id);
    EXPECT_EQ(h.AsyncSendService(&id, extra, 1, &done), 20);

    for (size_t i = 1; i < ids.size(); i++) {
        ASSERT_EQ(fetch(h, id, reply, lService), 0);
        EXPECT_EQ(id, ids[i]);  // strictly in queue order
        EXPECT_EQ(lService, 0);
        EXPECT_EQ(reply, i < 32 ? (ByteString{0xA0, static_cast<unsigned char>(i)}) : (ByteString{0x55}));
    }
    EXPECT_EQ(fetch(h, id, reply, lService), 20);
    ASSERT_TRUE(done.waitFor(33));
    EXPECT_EQ(done.seen(), ids);  // each notified once, in order
}

TEST_F(HandlerRaw, InvokeIdsAreConsecutiveAcrossHandlers)
{
    HandlerProbe &a = connected(4, "A");
    HandlerProbe &b = connected(4, "B");
    unsigned char request[1] = {7};
    int idA = 0, idB = 0, idA2 = 0;
    ASSERT_EQ(a.AsyncSendService(&idA, request, 1, nullptr), 0);
    ASSERT_EQ(b.AsyncSendService(&idB, request, 1, nullptr), 0);
    ASSERT_EQ(a.AsyncSendService(&idA2, request, 1, nullptr), 0);
    EXPECT_EQ(idB, idA + 1);
    EXPECT_EQ(idA2, idB + 1);
}

TEST_F(HandlerRaw, AReplyTooLargeForTheBufferWaitsForARetry)
{
    HandlerProbe &h = connected(0);
    com->respond([](const ByteString &) {
        ByteString r(100);
        for (size_t i = 0; i < r.size(); i++)
            r[i] = static_cast<unsigned char>(i);
        return r;
    });
    unsigned char request[1] = {1};
    int id = 0, sentId = 0;
    ASSERT_EQ(h.AsyncSendService(&sentId, request, 1, nullptr), 0);
    ByteString reply;
    long lService = 99;
    ASSERT_EQ(fetch(h, id, reply, lService, 50), 0);
    EXPECT_EQ(reply, ByteString(1, 100));  // the size it needs, the buffer untouched (fetch checks)
    ByteString small(50, 0xEE);
    unsigned char *p = small.data();
    uint32_t ul = 50;
    ASSERT_EQ(h.AsyncGetServiceReply(&id, &p, &ul, &lService), 0);
    EXPECT_EQ(ul, 100u);
    EXPECT_EQ(small, ByteString(50, 0xEE));
    ASSERT_EQ(fetch(h, id, reply, lService, 100), 0);
    EXPECT_EQ(id, sentId);
    ASSERT_EQ(reply.size(), 100u);
    EXPECT_EQ(reply[99], 99);
    EXPECT_EQ(fetch(h, id, reply, lService), 20);
}

TEST_F(HandlerRaw, AFailedExchangeCarriesMinusOneAfterTheErrorHandling)
{
    HandlerProbe &h = connected(0);
    com->fail(-1);
    unsigned char request[1] = {1};
    int id = 0;
    ASSERT_EQ(h.AsyncSendService(&id, request, 1, &done), 0);
    ASSERT_TRUE(done.waitFor(1));
    // The error handling of the thread's exchange has run by the time it notifies.
    EXPECT_GE(logged("PLC", "denied by configuration"), 1u);
    ByteString reply;
    long lService = 99;
    ASSERT_EQ(fetch(h, id, reply, lService), 0);
    EXPECT_EQ(lService, -1);
    EXPECT_TRUE(reply.empty());
}

TEST_F(HandlerRaw, DisconnectCompletesQueuedRequestsAndReleasesEverything)
{
    HandlerProbe &h = connected();
    unsigned char request[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int id = 0;
    // One reply stays unfetched at the disconnect.
    ASSERT_EQ(h.AsyncSendService(&id, request, 8, &done), 0);
    ASSERT_TRUE(done.waitFor(1));
    // Outside STATE_RUNNING the thread ends by itself: the next requests stay queued.
    h.SetState(STATE_PLC_CONNECTED);
    for (int waited = 0; waited < 5000 && logged("PLC", "AsyncMgrThread (Id = 0x") < 2; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(logged("PLC", "AsyncMgrThread (Id = 0x"), 2u);  // started and ended
    std::vector<int> queued;
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(h.AsyncSendService(&id, request, 8, &done), 0);
        queued.push_back(id);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(done.seen().size(), 1u);
    EXPECT_EQ(h.Disconnect(), 0);
    ASSERT_TRUE(done.waitFor(4));
    const std::vector<int> seen = done.seen();
    EXPECT_EQ(std::vector<int>(seen.begin() + 1, seen.end()), queued);
    // The ring is empty afterwards; the leak check sees any copy or reply left over.
    unsigned char *p = request;
    uint32_t ul = 8;
    EXPECT_EQ(h.AsyncGetServiceReply(&id, &p, &ul, nullptr), 20);
}

TEST_F(HandlerRaw, RequestsAfterTheThreadEndedGetANewOne)
{
    HandlerProbe &h = connected();
    unsigned char request[2] = {1, 2};
    int id = 0;
    ASSERT_EQ(h.AsyncSendService(&id, request, 2, &done), 0);
    ASSERT_TRUE(done.waitFor(1));
    // A connection loss ends the thread; back in STATE_RUNNING the next request is sent.
    h.SetState(STATE_PLC_CONNECTED);
    for (int waited = 0; waited < 5000 && logged("PLC", "AsyncMgrThread (Id = 0x") < 2; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    h.SetState(STATE_RUNNING);
    ASSERT_EQ(h.AsyncSendService(&id, request, 2, &done), 0);
    ASSERT_TRUE(done.waitFor(2));
    ByteString reply;
    long lService = 99;
    ASSERT_EQ(fetch(h, id, reply, lService), 0);
    ASSERT_EQ(fetch(h, id, reply, lService), 0);
    EXPECT_EQ(lService, 0);
    EXPECT_EQ(reply, (ByteString{2, 1}));
}

// Holds the async manager thread, once armed, at the line that tells it ends, which comes
// after its last look at the state: until the thread is asked to end (at most 10 s, so that
// a fault shows as a failure, not as a hang).
class AsyncEndHolding : public LogLineHolding
{
public:
    using LogLineHolding::LogLineHolding;

protected:
    const char *holdAt() const override { return "CDIVAdizore: AsyncMgrThread (Id = 0x%X) terminates"; }
};

// A request queued while the thread is on its way out (past its last look at the state, its
// running flag still up), the handler running again: the thread is replaced and the request
// sent. Before, the request found the flag up, started nothing, and waited for the disconnect.
TEST_F(HandlerRaw, ARequestWhileTheThreadIsOnItsWayOutIsSent)
{
    AsyncEndHolding &h = connected<AsyncEndHolding>();
    unsigned char request[2] = {1, 2};
    int id = 0;
    ASSERT_EQ(h.AsyncSendService(&id, request, 2, &done), 0);
    ASSERT_TRUE(done.waitFor(1));
    h.armed = true;
    h.SetState(STATE_PLC_CONNECTED);
    for (int waited = 0; waited < 10000 && !h.held; waited += 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(h.held);
    h.SetState(STATE_RUNNING);
    ASSERT_EQ(h.AsyncSendService(&id, request, 2, &done), 0);
    EXPECT_TRUE(done.waitFor(2));
    EXPECT_EQ(h.Disconnect(), 0);
    // Every completion told before the test's callback goes.
    EXPECT_EQ(done.seen().size(), 2u);
}

TEST_F(HandlerRaw, AnUnfetchedReplyGoesWithTheHandler)
{
    HandlerProbe &h = connected();
    unsigned char request[4] = {1, 2, 3, 4};
    int id = 0;
    ASSERT_EQ(h.AsyncSendService(&id, request, 4, &done), 0);
    ASSERT_TRUE(done.waitFor(1));
    handlers.clear();  // the leak check sees the reply otherwise
}

TEST_F(HandlerRaw, ClientThreadsQueueAndFetchAtOnce)
{
    HandlerProbe &h = connected(200);
    constexpr int kThreads = 4, kEach = 25;
    std::mutex m;
    std::set<int> sent, fetched;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; i++) {
                unsigned char request[2] = {static_cast<unsigned char>(t), static_cast<unsigned char>(i)};
                int id = 0;
                long r;
                while ((r = h.AsyncSendService(&id, request, 2, nullptr)) == 20)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ASSERT_EQ(r, 0);
                {
                    std::lock_guard<std::mutex> lock(m);
                    sent.insert(id);
                }
                unsigned char buffer[8];
                unsigned char *p = buffer;
                uint32_t ul = sizeof(buffer);
                long lService = 99;
                int got = 0;
                while ((r = h.AsyncGetServiceReply(&got, &p, &ul, &lService)) == 17 || r == 20) {
                    ul = sizeof(buffer);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ASSERT_EQ(r, 0);
                EXPECT_EQ(lService, 0);
                EXPECT_EQ(ul, 2u);
                std::lock_guard<std::mutex> lock(m);
                fetched.insert(got);
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(sent.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(fetched, sent);
}

} // namespace
