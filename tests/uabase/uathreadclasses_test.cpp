// Thread, mutex, guard, reference counts and the counting semaphore.

#include <uabase/referencecounter.h>
#include <uabase/uacountingsemaphore.h>
#include <uabase/uamutex.h>
#include <uabase/uathread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs until released; counts its runs.
class GatedThread : public UaThread
{
public:
    std::atomic<int> runs{0};
    // Starts at 0, so run() blocks until the test posts; one post lets one run end.
    UaCountingSemaphore gate{0, 10};

protected:
    void run() override
    {
        ++runs;
        gate.wait();
    }
};

TEST(UaThreadTest, StartRunningThreadChangesNothingFinishedRunsAgain)
{
    GatedThread thread;
    EXPECT_FALSE(thread.isRunning());
    // A thread that was never started counts as finished. wait() returns true while the thread is
    // still running when the time is up, and false once it has ended.
    EXPECT_TRUE(thread.isFinished());
    EXPECT_FALSE(thread.wait(0));
    thread.start();
    EXPECT_TRUE(thread.isRunning());
    // Starting a running thread has no effect, so runs is still 1 after the first run ends.
    thread.start();
    EXPECT_TRUE(thread.wait(1));
    // The post has to come before the unlimited wait, which would otherwise never return.
    ASSERT_EQ(thread.gate.post(1), OpcUa_Good);
    EXPECT_FALSE(thread.wait(OPCUA_INFINITE));
    EXPECT_EQ(thread.runs.load(), 1);

    thread.start();
    ASSERT_EQ(thread.gate.post(1), OpcUa_Good);
    EXPECT_FALSE(thread.wait());
    EXPECT_EQ(thread.runs.load(), 2);
}

class IdThread : public UaThread
{
public:
    // Written by the new thread and read by the test only after wait() has returned.
    OpcUa_UInt32 id = 0;

protected:
    void run() override
    {
        UaThread::usleep(10);
        UaThread::msleep(0);
        id = UaThread::currentThreadId();
    }
};

TEST(UaThreadTest, RunsOnItsOwnThread)
{
    IdThread thread;
    thread.start();
    thread.wait();
    EXPECT_NE(thread.id, 0U);
    EXPECT_NE(thread.id, UaThread::currentThreadId());
}

TEST(UaMutexTest, GuardWithNullLocksNothing)
{
    UaMutexGuard guard(nullptr);
    guard.unlock();
    guard.relock(nullptr);
}

// True when another thread can take the mutex right now.
bool freeForOthers(UaMutex& mutex)
{
    // The check needs a second thread because the mutex is recursive and the owner could always
    // lock it again. The caller must have released the mutex, since join() waits until the other
    // thread has had it.
    std::atomic<bool> locked{false};
    std::thread other([&] {
        mutex.lock();
        locked = true;
        mutex.unlock();
    });
    other.join();
    return locked;
}

TEST(UaMutexTest, GuardUnlockAndRelock)
{
    UaMutex mutex;
    {
        UaMutexGuard guard(&mutex);
        // Recursive: the owner locks again.
        mutex.lock();
        mutex.unlock();
        // Gives up the last lock level early. The destructor must then not unlock again, and the
        // check after the block covers that.
        guard.unlock();
        EXPECT_TRUE(freeForOthers(mutex));
    }
    EXPECT_TRUE(freeForOthers(mutex));
    {
        UaMutexGuard guard(&mutex);
        guard.unlock();
        // The guard owns the mutex again from here, so its destructor has to release it.
        guard.relock(&mutex);
    }
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(UaMutexTest, GuardHoldsAgainstOtherThreads)
{
    UaMutex mutex;
    std::atomic<bool> entered{false};
    std::thread other;
    {
        UaMutexGuard guard(&mutex);
        other = std::thread([&] {
            UaMutexGuard inner(&mutex);
            entered = true;
        });
        UaThread::msleep(5);
        EXPECT_FALSE(entered.load());
    }
    // Joining has to wait until the guard's block has ended. Inside it, the other thread could not
    // get the mutex and the join would deadlock.
    other.join();
    EXPECT_TRUE(entered.load());
}

class Counted : public ReferenceCounter
{
public:
    explicit Counted(bool& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { m_destroyed = true; }

private:
    // Refers to a flag of the test, which can still be read after the object has been deleted.
    bool& m_destroyed;
};

TEST(ReferenceCounterTest, LastReleaseDeletes)
{
    bool destroyed = false;
    Counted* object = new Counted(destroyed);
    // The creator holds the first reference. The count goes 1, 2, 1, 0, and the object must not be
    // used after the release that returns 0.
    EXPECT_EQ(object->referenceCount(), 1);
    EXPECT_EQ(object->addRef(), 2);
    EXPECT_EQ(object->release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(ReferenceCounterTest, CountsStayExactAcrossThreads)
{
    bool destroyed = false;
    Counted* object = new Counted(destroyed);
    UaMutexRefCounted* mutex = new UaMutexRefCounted;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The reference for each thread is taken before the thread starts, so the count cannot
        // reach 0 while threads run. Each thread gives its own back at the end, which leaves the
        // creator's 1.
        object->addRef();
        mutex->addRef();
        threads.emplace_back([object, mutex] {
            for (int i = 0; i < 10000; ++i) {
                object->addRef();
                object->release();
                mutex->addRef();
                mutex->release();
            }
            object->release();
            mutex->release();
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(object->referenceCount(), 1);
    EXPECT_EQ(mutex->referenceCount(), 1);
    EXPECT_EQ(mutex->release(), 0);
    EXPECT_EQ(object->release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(UaCountingSemaphoreTest, LimitsAreMended)
{
    // A maximum of 0 is raised to 1 and the initial count of 5 is cut to that. So one wait
    // succeeds and the next times out; then one post fits and the second is refused.
    UaCountingSemaphore one(5, 0);
    EXPECT_EQ(one.timedWait(0), OpcUa_Good);
    EXPECT_EQ(one.timedWait(1), OpcUa_BadTimeout);
    EXPECT_EQ(one.post(1), OpcUa_Good);
    EXPECT_EQ(one.post(1), OpcUa_BadTooManyPosts);
    EXPECT_EQ(one.wait(), OpcUa_Good);
}

TEST(UaCountingSemaphoreTest, WaitBlocksUntilPost)
{
    UaCountingSemaphore semaphore(0, 1);
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        EXPECT_EQ(semaphore.wait(), OpcUa_Good);
        passed = true;
    });
    UaThread::msleep(5);
    EXPECT_FALSE(passed.load());
    EXPECT_EQ(semaphore.post(1), OpcUa_Good);
    waiter.join();
    EXPECT_TRUE(passed.load());
}

} // namespace
