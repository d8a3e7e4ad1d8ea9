// Named locks between processes: exclusive create, the name that survives delete, and timed
// enters across a forked child. Every name is unique and unlinked by the fixture.
#include "SysSemProcess.h"

#include "rtstest/Process.h"

#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kTimeout = ERR_TIMEOUT;
constexpr RTS_RESULT kExists = ERR_DUPLICATE;

class SemProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        name = "/rtsos_sem_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        RTS_RESULT r = 99;
        h = SysSemProcessCreate(name.c_str(), &r);
        ASSERT_EQ(r, kOk);
    }
    void TearDown() override
    {
        EXPECT_EQ(SysSemProcessDelete(h), kOk);
        sem_unlink(name.c_str());
    }
    std::string name;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
};

long long msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(SemProcess, SecondCreateAnswers18WithAWorkingHandleAndNameSurvivesDelete)
{
    RTS_RESULT r = 99;
    RTS_HANDLE second = SysSemProcessCreate(name.c_str(), &r);
    EXPECT_EQ(r, kExists);
    ASSERT_NE(second, RTS_INVALID_HANDLE);
    ASSERT_EQ(SysSemProcessEnter(second, 0), kOk);
    EXPECT_EQ(SysSemProcessEnter(h, 0), kTimeout) << "not recursive, one count for both handles";
    EXPECT_EQ(SysSemProcessLeave(second), kOk);
    EXPECT_EQ(SysSemProcessDelete(second), kOk);
    RTS_HANDLE third = SysSemProcessCreate(name.c_str(), &r);
    EXPECT_EQ(r, kExists) << "delete does not unlink the name";
    EXPECT_EQ(SysSemProcessDelete(third), kOk);
}

TEST_F(SemProcess, TimedEnterAcrossProcessesTimesOutThenSucceedsWhenTheOtherLeaves)
{
    ASSERT_EQ(SysSemProcessEnter(h, 0xFFFFFFFFu), kOk);
    std::string n = name;
    rtstest::ChildResult child = rtstest::runForked([n] {
        RTS_RESULT r = 99;
        RTS_HANDLE c = SysSemProcessCreate(n.c_str(), &r);
        if (r != kExists)
            return 1;
        auto t0 = std::chrono::steady_clock::now();
        if (SysSemProcessEnter(c, 100) != kTimeout)
            return 2;
        long long ms = msSince(t0);
        if (ms < 100 || ms >= 2000)
            return 3;
        return SysSemProcessDelete(c) == kOk ? 0 : 4;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);

    std::thread leaver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SysSemProcessLeave(h);
    });
    child = rtstest::runForked([n] {
        RTS_RESULT r = 99;
        RTS_HANDLE c = SysSemProcessCreate(n.c_str(), &r);
        if (SysSemProcessEnter(c, 2000) != kOk)
            return 1;
        SysSemProcessLeave(c);
        return 0;
    });
    leaver.join();
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

TEST(SemProcessHandles, OwnerOnlyCreateIsMode0600AndASecondCreateOpensIt)
{
    std::string name = "/rtsos_semo_" + std::to_string(getpid());
    RTS_RESULT r1 = 99, r2 = 99;
    RTS_HANDLE a = SysSemProcessCreateOwnerOnly(name.c_str(), &r1);
    struct stat st {};
    int statResult = stat(("/dev/shm/sem." + name.substr(1)).c_str(), &st);
    RTS_HANDLE b = SysSemProcessCreateOwnerOnly(name.c_str(), &r2);
    sem_unlink(name.c_str());
    ASSERT_EQ(r1, kOk);
    EXPECT_EQ(r2, kExists);
    ASSERT_EQ(statResult, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(SysSemProcessEnter(a, 0), kOk);
    EXPECT_EQ(SysSemProcessEnter(b, 0), kTimeout);
    EXPECT_EQ(SysSemProcessLeave(a), kOk);
    EXPECT_EQ(SysSemProcessDelete(a), kOk);
    EXPECT_EQ(SysSemProcessDelete(b), kOk);
}

TEST(SemProcessHandles, BadHandlesAnswer2)
{
    for (RTS_HANDLE bad : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)})
    {
        EXPECT_EQ(SysSemProcessDelete(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysSemProcessEnter(bad, 0), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysSemProcessLeave(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
}

} // namespace
