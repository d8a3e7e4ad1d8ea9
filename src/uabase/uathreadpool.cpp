#include <uabase/uathreadpool.h>

#include "uathreadpool_p.h"

#include <uabase/uatrace.h>

namespace {
const char* const kNoThreadText = "ThreadPool::addJob() - cannot find available thread for processing";
} // namespace

void UaThreadPoolPrivate::enqueue(UaThreadPoolJob* job)
{
    queue.push_back(job);
    queuedJobs = static_cast<OpcUa_UInt32>(queue.size());
}

UaThreadPoolJob* UaThreadPoolPrivate::takeQueuedJob()
{
    UaMutexGuard guard(&mutex);
    if (queue.empty())
        return nullptr;
    UaThreadPoolJob* job = queue.front();
    queue.pop_front();
    queuedJobs = static_cast<OpcUa_UInt32>(queue.size());
    return job;
}

UaThreadPoolJob* UaThreadPoolPrivate::takeQueuedJobOrIdle(UaJobThread* worker)
{
    UaMutexGuard guard(&mutex);
    // Once the pool is stopping, queued jobs are the destructor's to delete unexecuted.
    if (stopping || queue.empty()) {
        UaMutexGuard workerGuard(&worker->m_mutex);
        worker->m_busy = false;
        return nullptr;
    }
    UaThreadPoolJob* job = queue.front();
    queue.pop_front();
    queuedJobs = static_cast<OpcUa_UInt32>(queue.size());
    return job;
}

UaJobThread::~UaJobThread()
{
    // A job handed over but never started goes unexecuted.
    delete m_job;
}

OpcUa_StatusCode UaJobThread::assignJob(UaThreadPoolJob* job)
{
    if (!isRunning())
        return OpcUa_BadInvalidState;
    if (job == nullptr)
        return OpcUa_BadInvalidArgument;
    UaMutexGuard guard(&m_mutex);
    if (m_busy)
        return OpcUa_BadInvalidState;
    m_busy = true;
    m_job = job;
    return OpcUa_Good;
}

void UaJobThread::wake()
{
    m_woken.signal();
}

OpcUa_StatusCode UaJobThread::stop()
{
    if (!isRunning())
        return OpcUa_Good;
    {
        UaMutexGuard guard(&m_mutex);
        m_stop = true;
    }
    wake();
    return OpcUa_Good;
}

bool UaJobThread::isBusy() const
{
    UaMutexGuard guard(&m_mutex);
    return m_busy;
}

void UaJobThread::run()
{
    for (;;) {
        m_woken.wait();

        UaMutexGuard guard(&m_mutex);
        if (m_stop) {
            delete m_job;
            m_job = nullptr;
            m_stop = false;
            return;
        }
        if (m_busy && m_job != nullptr) {
            UaThreadPoolJob* job = m_job;
            guard.unlock();
            job->execute();
            guard.relock(&m_mutex);
            delete job;
            m_job = nullptr;
        }
        if (m_stop) {
            m_busy = false;
            m_stop = false;
            return;
        }
        guard.unlock();

        // Stay busy while draining the queue, so new jobs line up behind the
        // waiting ones instead of overtaking them.
        while (UaThreadPoolJob* job = m_pool->takeQueuedJobOrIdle(this)) {
            job->execute();
            delete job;
            UaMutexGuard stopGuard(&m_mutex);
            if (m_stop) {
                m_busy = false;
                m_stop = false;
                return;
            }
        }
    }
}

UaThreadPool::UaThreadPool(OpcUa_UInt32 minThreads, OpcUa_UInt32 maxThreads) : d(new UaThreadPoolPrivate)
{
    if (maxThreads == 0)
        maxThreads = 1;
    if (minThreads > maxThreads)
        minThreads = maxThreads;
    d->minThreads = minThreads;
    d->maxThreads = maxThreads;
    d->workers.reserve(maxThreads);
    for (OpcUa_UInt32 i = 0; i < maxThreads; ++i)
        d->workers.push_back(new UaJobThread(d));
    // Started workers stay the first ones; past a failed start the rest start on demand.
    for (OpcUa_UInt32 i = 0; i < minThreads; ++i) {
        if (!d->workers[i]->start()) {
            UaTrace::traceError("ThreadPool: worker %u of %u failed to start", i + 1, minThreads);
            break;
        }
        ++d->startedThreads;
    }
}

UaThreadPool::~UaThreadPool()
{
    OpcUa_UInt32 started;
    {
        UaMutexGuard guard(&d->mutex);
        d->stopping = true;
        started = d->startedThreads;
    }
    while (d->waking.load() > 0)
        UaThread::msleep(1);
    for (OpcUa_UInt32 i = 0; i < started; ++i)
        d->workers[i]->stop();
    for (OpcUa_UInt32 i = 0; i < started; ++i)
        d->workers[i]->wait(OPCUA_INFINITE);
    for (UaJobThread* worker : d->workers)
        delete worker;
    d->workers.clear();
    {
        UaMutexGuard guard(&d->mutex);
        for (UaThreadPoolJob* job : d->queue)
            delete job;
        d->queue.clear();
        d->queuedJobs = 0;
    }
    delete d;
}

OpcUa_StatusCode UaThreadPool::addJob(UaThreadPoolJob* job, OpcUa_Boolean blocking, OpcUa_Boolean allowQueue)
{
    UaMutexGuard guard(&d->mutex);
    // The worker is woken after the unlock: woken under the pool mutex, it would
    // block on it when its job ends while this caller has not yet let go.
    auto handOver = [&](UaJobThread* worker) {
        const OpcUa_StatusCode status = worker->assignJob(job);
        if (OpcUa_IsGood(status)) {
            ++d->waking;
            guard.unlock();
            worker->wake();
            --d->waking;
        }
        return status;
    };
    if (d->stopping)
        return OpcUa_BadInvalidState;
    if (!d->queue.empty() && allowQueue && d->queue.size() < d->maxQueuedJobs()) {
        d->enqueue(job);
        return OpcUa_Good;
    }
    for (OpcUa_UInt32 i = 0; i < d->startedThreads; ++i) {
        if (!d->workers[i]->isBusy())
            return handOver(d->workers[i]);
    }
    if (d->startedThreads < d->maxThreads) {
        UaJobThread* worker = d->workers[d->startedThreads];
        if (worker->start()) {
            ++d->startedThreads;
            return handOver(worker);
        }
        UaTrace::traceError("ThreadPool::addJob() - a worker failed to start");
        // Only busy workers take queued jobs: with none started a queued job would wait for ever.
        if (d->startedThreads == 0 || !(allowQueue && d->queue.size() < d->maxQueuedJobs()))
            return OpcUa_BadResourceUnavailable;
    }
    if (allowQueue && d->queue.size() < d->maxQueuedJobs()) {
        d->enqueue(job);
        return OpcUa_Good;
    }
    if (!blocking) {
        UaTrace::traceError("%s", kNoThreadText);
        return OpcUa_BadResourceUnavailable;
    }
    for (int pass = 1;; ++pass) {
        if (pass == 2)
            UaTrace::traceInfo("%s", kNoThreadText);
        guard.unlock();
        UaThread::msleep(10);
        guard.relock(&d->mutex);
        if (d->stopping)
            return OpcUa_BadInvalidState;
        // An idle worker first: a job queued while every worker is idle would
        // wait for ever, since only busy workers look at the queue.
        for (OpcUa_UInt32 i = 0; i < d->startedThreads; ++i) {
            if (!d->workers[i]->isBusy())
                return handOver(d->workers[i]);
        }
        if (allowQueue && d->queue.size() < d->maxQueuedJobs()) {
            d->enqueue(job);
            return OpcUa_Good;
        }
    }
}

void UaThreadPool::getThreadStatistics(OpcUa_UInt32& maxThreads, OpcUa_UInt32& busyThreads) const
{
    UaMutexGuard guard(&d->mutex);
    maxThreads = d->maxThreads;
    busyThreads = 0;
    for (OpcUa_UInt32 i = 0; i < d->startedThreads; ++i) {
        if (d->workers[i]->isBusy())
            ++busyThreads;
    }
}

void UaThreadPool::getPoolStatistics(OpcUa_UInt32& maxThreads, OpcUa_UInt32& busyThreads,
                                     OpcUa_UInt32& maxQueuedJobs, OpcUa_UInt32& queuedJobs) const
{
    UaMutexGuard guard(&d->mutex);
    getThreadStatistics(maxThreads, busyThreads);
    maxQueuedJobs = d->maxQueuedJobs();
    queuedJobs = d->queuedJobs;
}
