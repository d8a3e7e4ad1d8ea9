#include "qveljob.h"

QvelJob::QvelJob(bool autoDelete)
    : autoDelete(autoDelete)
{
}

QvelJob::~QvelJob() = default;

int QvelJob::execute()
{
    bool idle = false;
    if (!running.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
        return -1;
    run();
    // Read before running clears: a job that is not auto-deleting may be deleted by
    // its owner as soon as it stops running.
    const bool deleteAfterRun = autoDelete;
    {
        // Under the lock: a waiter may delete the job as soon as it gets the lock.
        std::lock_guard<std::mutex> hold(idleMutex);
        running.store(false, std::memory_order_release);
        idleChanged.notify_all();
    }
    if (deleteAfterRun)
        delete this;
    return 0;
}

void QvelJob::waitUntilIdle()
{
    std::unique_lock<std::mutex> hold(idleMutex);
    idleChanged.wait(hold, [this] { return !running.load(std::memory_order_acquire); });
}

int QvelJob::currentStatus()
{
    return isRunning() ? jobStatus() : -1;
}

int QvelJob::jobStatus()
{
    return -1;
}

QvelJobQueue::QvelJobQueue(int maxJobs)
    : maxJobs(maxJobs)
{
}

QvelJobQueue::~QvelJobQueue()
{
    for (QvelJob* job : queue)
        delete job;
}

int QvelJobQueue::addJob(QvelJob* job)
{
    QvelJob* dropped = nullptr;
    {
        std::lock_guard<std::mutex> hold(mutex);
        queue.push_front(job);
        if (static_cast<int>(queue.size()) > maxJobs) {
            dropped = queue.back();
            queue.pop_back();
        }
    }
    if (dropped == nullptr)
        available.notify_one();
    // Outside the lock: a job's destructor may take its time.
    delete dropped;
    return 0;
}

QvelJob* QvelJobQueue::takeJob()
{
    std::unique_lock<std::mutex> hold(mutex);
    available.wait(hold, [this] { return stopping || !queue.empty(); });
    if (stopping)
        return nullptr;
    QvelJob* job = queue.back();
    queue.pop_back();
    return job;
}

void QvelJobQueue::stop()
{
    {
        std::lock_guard<std::mutex> hold(mutex);
        stopping = true;
    }
    available.notify_all();
}

void QvelJobQueue::runWorker()
{
    while (QvelJob* job = takeJob())
        job->execute();
}
