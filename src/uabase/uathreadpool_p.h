#pragma once

#include <uabase/uamutex.h>
#include <uabase/uathread.h>
#include <uabase/uathreadpool.h>

#include "uawakeevent_p.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class UaJobThread;

class UaThreadPoolPrivate
{
public:
    OpcUa_UInt32 minThreads = 0;
    OpcUa_UInt32 startedThreads = 0;
    OpcUa_UInt32 maxThreads = 0;
    std::vector<UaJobThread*> workers;
    mutable UaMutex mutex;
    bool stopping = false;
    // Calls of addJob waking a worker after letting go of the mutex; the
    // destructor stops no worker before they are done.
    std::atomic<int> waking{0};
    std::deque<UaThreadPoolJob*> queue;
    OpcUa_UInt32 queuedJobs = 0;

    OpcUa_UInt32 maxQueuedJobs() const { return 4 * maxThreads; }
    void enqueue(UaThreadPoolJob* job);
    // Under the pool mutex: the oldest queued job, or null.
    UaThreadPoolJob* takeQueuedJob();
    // As takeQueuedJob, but an empty queue makes the worker idle in the same step,
    // so a job appended meanwhile is either seen here or handed to an idle worker.
    UaThreadPoolJob* takeQueuedJobOrIdle(UaJobThread* worker);
};

class UaJobThread : public UaThread
{
public:
    explicit UaJobThread(UaThreadPoolPrivate* pool) : m_pool(pool) {}
    ~UaJobThread() override;

    // Under the pool mutex: makes the worker busy with the job; wake() starts it.
    OpcUa_StatusCode assignJob(UaThreadPoolJob* job);
    // Notified after the unlock, so the worker does not block on the lock at once.
    void wake();
    OpcUa_StatusCode stop();
    bool isBusy() const;

protected:
    void run() override;

private:
    friend class UaThreadPoolPrivate;
    UaThreadPoolPrivate* m_pool;
    bool m_busy = false;
    UaThreadPoolJob* m_job = nullptr;
    bool m_stop = false;
    mutable UaMutex m_mutex;
    uabase::WakeEvent m_woken;
};
