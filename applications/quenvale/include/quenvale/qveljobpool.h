#pragma once

#include <QList>
#include <QThread>

#include "qveljob.h"

class QvelJobThread;

// Worker threads over a bounded queue of waiting jobs, for blocking work away from
// the GUI thread. Jobs are added on one thread (the GUI thread) and run on the
// workers.
class QvelJobPool
{
public:
    // threadCount workers, started with the first job: a pool that never gets one
    // (a server never connected) costs no thread. At most maxJobs jobs wait.
    QvelJobPool(int threadCount, int maxJobs);
    // Waits for running jobs to finish, then deletes the workers and the jobs that
    // still wait.
    virtual ~QvelJobPool();

    QvelJobPool(const QvelJobPool&) = delete;
    QvelJobPool& operator=(const QvelJobPool&) = delete;

    // Takes job over: it runs once, or is deleted unrun when newer jobs push it out
    // of the queue or the pool goes away first. 0.
    int addJob(QvelJob* job);
    // Workers only: the oldest waiting job, null when the pool stops.
    QvelJob* takeJob();

private:
    void startWorkers();

    QList<QvelJobThread*> threads; // the adding thread's only
    QvelJobQueue jobs;
    const int threadCount;
};

class QvelJobThread : public QThread
{
    Q_OBJECT
public:
    explicit QvelJobThread(QvelJobPool* pool);
    ~QvelJobThread() override;

protected:
    void run() override;

private:
    QvelJobPool* pool;
};
