#include "qveljobpool.h"

QvelJobPool::QvelJobPool(int threadCount, int maxJobs)
    : jobs(maxJobs)
    , threadCount(threadCount)
{
}

QvelJobPool::~QvelJobPool()
{
    jobs.stop();
    for (QvelJobThread* thread : threads)
        thread->wait();
    // Taking the queue's lock once more orders the workers' last use of it before
    // its deletion also for a thread checker, which does not see QThread::wait.
    jobs.stop();
    qDeleteAll(threads);
    // The jobs member deletes the jobs that never ran.
}

int QvelJobPool::addJob(QvelJob* job)
{
    if (threads.isEmpty())
        startWorkers();
    return jobs.addJob(job);
}

void QvelJobPool::startWorkers()
{
    // Each Qt thread sets up an event dispatcher whose start grows with the number of
    // threads alive, so thousands of idle workers made opening and closing a large
    // project quadratic.
    for (int i = 0; i < threadCount; ++i) {
        QvelJobThread* thread = new QvelJobThread(this);
        threads.append(thread);
        thread->start(QThread::InheritPriority);
    }
}

QvelJob* QvelJobPool::takeJob()
{
    return jobs.takeJob();
}

QvelJobThread::QvelJobThread(QvelJobPool* pool)
    : pool(pool)
{
}

QvelJobThread::~QvelJobThread() = default;

void QvelJobThread::run()
{
    while (QvelJob* job = pool->takeJob())
        job->execute();
}
