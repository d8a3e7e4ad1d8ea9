#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// Blocking work for a job pool: a worker calls execute once. Free of
// Qt, so the thread tests can run it under ThreadSanitizer.
class QvelJob
{
public:
    // An auto-deleting job deletes itself right after run has returned.
    explicit QvelJob(bool autoDelete);
    virtual ~QvelJob();

    // Runs the job: 0, or -1 without running when it is running already.
    int execute();
    // Any thread: jobs wait in their destructors while this holds.
    bool isRunning() const { return running.load(std::memory_order_acquire); }
    // Blocks until the job is not running; for destructors of jobs another thread
    // may delete while they run.
    void waitUntilIdle();
    // jobStatus while running, otherwise -1.
    int currentStatus();

protected:
    virtual void run() = 0;
    virtual int jobStatus();

private:
    std::atomic<bool> running{false};
    std::mutex idleMutex;
    std::condition_variable idleChanged;
    const bool autoDelete;
};

// The waiting jobs of a pool and the workers' loop. The queue keeps only the newest
// maxJobs jobs: a view asked for new data several times only works on the latest
// request. It owns the jobs while they wait and deletes the ones it drops.
class QvelJobQueue
{
public:
    explicit QvelJobQueue(int maxJobs);
    // Deletes the jobs still waiting; they never run. Call stop and let the workers
    // end first.
    ~QvelJobQueue();

    QvelJobQueue(const QvelJobQueue&) = delete;
    QvelJobQueue& operator=(const QvelJobQueue&) = delete;

    // Takes job over; drops (deletes) the oldest waiting job beyond maxJobs. 0.
    int addJob(QvelJob* job);
    // Blocks until a job waits or the queue stops; the oldest job, null once stopped.
    QvelJob* takeJob();
    // Every worker comes back from takeJob with null; a running job finishes first.
    void stop();
    // A worker's life: executes jobs until the queue stops.
    void runWorker();

private:
    std::mutex mutex;
    std::condition_variable available;
    std::deque<QvelJob*> queue;   // newest first
    bool stopping = false;
    const int maxJobs;
};
