// Auto-reset events: one wait per set, timed waits, named events shared by handles, and sets
// racing each other.
#include "SysEvent.h"

#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kTimeout = ERR_TIMEOUT;

class Event : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RTS_RESULT r = 99;
        h = SysEventCreate(nullptr, &r);
        ASSERT_EQ(r, kOk);
        ASSERT_NE(h, RTS_INVALID_HANDLE);
    }
    void TearDown() override { EXPECT_EQ(SysEventDelete(h), kOk); }
    RTS_HANDLE h = RTS_INVALID_HANDLE;
};

TEST_F(Event, NewEventIsClearAndTwoSetsServeOneWait)
{
    EXPECT_EQ(SysEventWait(h, 0), kTimeout);
    EXPECT_EQ(SysEventSet(h), kOk);
    EXPECT_EQ(SysEventSet(h), kOk);
    EXPECT_EQ(SysEventWait(h, 0), kOk);
    EXPECT_EQ(SysEventWait(h, 0), kTimeout);
    EXPECT_EQ(SysEventWait(h, -7), kTimeout) << "other negative values only test";
}

TEST_F(Event, TimedWaitOnClearEventAnswers5AfterItsTime)
{
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(SysEventWait(h, 100), kTimeout);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 100);
    EXPECT_LT(ms, 2000);
}

TEST_F(Event, EndlessWaitReturnsWhenAnotherThreadSets)
{
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SysEventSet(h);
    });
    EXPECT_EQ(SysEventWait(h, -1), kOk);
    setter.join();
    syseventwait_struct w{h, 0, 99};
    syseventwait(&w);
    EXPECT_EQ(w.SysEventWait, kTimeout) << "the twin stores what the wait answers";
}

TEST_F(Event, TwoThreadsSettingAtOnceReleaseOneWait)
{
    for (int round = 0; round < 200; ++round)
    {
        std::atomic<int> ready{0};
        auto set = [&] {
            ready.fetch_add(1);
            while (ready.load() < 2)
                std::this_thread::yield();
            SysEventSet(h);
        };
        std::thread a(set), b(set);
        a.join();
        b.join();
        ASSERT_EQ(SysEventWait(h, 0), kOk) << "round " << round;
        ASSERT_EQ(SysEventWait(h, 0), kTimeout) << "round " << round;
    }
}

TEST(EventHandles, NamedEventIsSharedByTwoHandles)
{
    std::string name = "/rtsos_evt_" + std::to_string(getpid());
    RTS_RESULT r1 = 99, r2 = 99;
    RTS_HANDLE a = SysEventCreate(name.c_str(), &r1);
    RTS_HANDLE b = SysEventCreate(name.c_str(), &r2);
    sem_unlink(name.c_str());
    ASSERT_EQ(r1, kOk);
    ASSERT_EQ(r2, kOk);
    EXPECT_EQ(SysEventSet(a), kOk);
    EXPECT_EQ(SysEventWait(b, 100), kOk);
    EXPECT_EQ(SysEventWait(a, 0), kTimeout);
    EXPECT_EQ(SysEventDelete(a), kOk);
    EXPECT_EQ(SysEventDelete(b), kOk);
}

TEST(EventHandles, OwnerOnlyNamedEventIsMode0600AndWorksWithAnOrdinaryHandle)
{
    std::string name = "/rtsos_evto_" + std::to_string(getpid());
    RTS_RESULT r1 = 99, r2 = 99;
    RTS_HANDLE a = SysEventCreateOwnerOnly(name.c_str(), &r1);
    struct stat st {};
    int statResult = stat(("/dev/shm/sem." + name.substr(1)).c_str(), &st);
    RTS_HANDLE b = SysEventCreate(name.c_str(), &r2);
    sem_unlink(name.c_str());
    ASSERT_EQ(r1, kOk);
    ASSERT_EQ(r2, kOk);
    ASSERT_EQ(statResult, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(SysEventSet(b), kOk);
    EXPECT_EQ(SysEventWait(a, 100), kOk);
    EXPECT_EQ(SysEventDelete(a), kOk);
    EXPECT_EQ(SysEventDelete(b), kOk);
}

TEST(EventHandles, BadHandlesAnswer2)
{
    for (RTS_HANDLE bad : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)})
    {
        EXPECT_EQ(SysEventDelete(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysEventSet(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysEventWait(bad, 0), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
    RTS_RESULT r = 99;
    EXPECT_EQ(SysEventCreate("no-slash/../bad", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_FAILED));
}

} // namespace
