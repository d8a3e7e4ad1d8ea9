#pragma once

#include <uastack/opcua.h>

class UaThreadPoolPrivate;

// Work for a UaThreadPool. Created with new; the pool deletes it after execute()
// has returned, or unexecuted when the pool shuts down first.
class UaThreadPoolJob
{
public:
    UaThreadPoolJob() {}
    virtual ~UaThreadPoolJob() {}
    virtual void execute() = 0;
};

// Runs jobs on between minThreads and maxThreads workers. Workers beyond the minimum
// start on demand and are kept; while all are busy, jobs wait in a FIFO queue of at
// most 4 x maxThreads entries.
class UaThreadPool
{
public:
    // A maximum of 0 becomes 1; a minimum above the maximum becomes the maximum.
    UaThreadPool(OpcUa_UInt32 minThreads, OpcUa_UInt32 maxThreads);
    // Stops every worker after its running job, waits for them and deletes the
    // queued jobs without running them.
    virtual ~UaThreadPool();

    // Good: the pool owns the job. Any other result: the caller keeps it.
    // BadInvalidState while shutting down; BadResourceUnavailable when no worker is
    // idle, the queue is full or not allowed, and blocking is off.
    OpcUa_StatusCode addJob(UaThreadPoolJob* job, OpcUa_Boolean blocking, OpcUa_Boolean allowQueue);

    void getThreadStatistics(OpcUa_UInt32& maxThreads, OpcUa_UInt32& busyThreads) const;
    void getPoolStatistics(OpcUa_UInt32& maxThreads, OpcUa_UInt32& busyThreads, OpcUa_UInt32& maxQueuedJobs,
                           OpcUa_UInt32& queuedJobs) const;

private:
    UaThreadPool(const UaThreadPool&) = delete;
    UaThreadPool& operator=(const UaThreadPool&) = delete;
    UaThreadPoolPrivate* d;
};
