#pragma once

#include <QList>
#include <QObject>
#include <QTime>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qveljob.h>
#include <quenvale/qvelplugininterface.h>
#include <uastack/opcua.h>

#include "qvelactionbase.h"
#include "qvelperformancetypes.h"

class QvelApplicationInterface;
struct QvelNodeItem;

// One run of a performance test on the view's job pool: checks the set-up, makes
// one action per selected kind, runs them in turn or interleaved, and hands the
// results over from its destructor.
//
// Threads: made and set up on the GUI thread, where it also reads the settings
// and the session it needs; run on the pool's worker. stop and the two slots come
// from the GUI thread while it runs; the action list is under a lock, and no call
// reaches an action after the worker deleted it.
class QvelPerformanceJob : public QObject, public QvelJob
{
    Q_OBJECT
public:
    // Makes the action of one kind; null for a kind it has no action for.
    typedef std::function<QvelActionBase*(QvelPerformanceAction kind, const QvelActionSetup& setup,
                                          QvelPerformanceJob* job)>
        ActionFactory;

    QvelPerformanceJob(QvelApplicationInterface* app, ProjectServerId serverId, QObject* document);
    // Waits for the run to end, then emits sigFinished with the results.
    ~QvelPerformanceJob() override;

    void setCycles(int cycles);
    void setDuration(const QTime& duration);
    void setActions(int actions);
    void setNodes(const QVector<QvelNodeItem*>& nodes);
    void setNodeCounts(const QList<int>& nodeCounts);
    void setSamplingInterval(double interval);
    void setPublishingInterval(double interval);
    void setQueueSize(int size);
    // Replaces the action maker; tests put scripted actions in.
    void setActionFactory(const ActionFactory& factory);
    // The action of each kind.
    static QvelActionBase* createAction(QvelPerformanceAction kind, const QvelActionSetup& setup,
                                        QvelPerformanceJob* job);

    // Used by the actions on the worker thread.
    void trace(int level, const QString& text);
    void setCurrentTestName(const QString& text);
    void progress();
    // Any thread: ends the test; every action of the run is aborted.
    void stop();
    bool isStopped() const { return m_stop.load(); }
    // "General.CallTimeout", read where the job was made.
    OpcUa_UInt32 callTimeout() const { return m_callTimeout; }
    QString statusText(OpcUa_StatusCode status) const;

signals:
    void sigFinished(const QMap<QvelPerformanceAction, QList<QvelActionResult>>& results);
    void sigTrace(int level, const QString& text, uint serverId);
    void sigProgress();
    void sigSetCurrentTestName(const QString& text);

public slots:
    void sessionStatusChanged(QvelConnectionStatus status);
    // GUI thread: the server is going. The job stops, and counts as work on the session
    // until its actions are gone, so the session waits for it before it goes.
    void sessionRemoved();

protected:
    void run() override;

private:
    bool checkSetup();
    bool commonStart();
    void createActions(int mode, int cycles);
    void deleteActions();
    // The actions of the run, taken under the lock.
    QList<QvelActionBase*> actions();
    void runActionByAction();
    void runSequential();
    void abortActions(bool disconnected);
    // Sets the stop flag and wakes a pause between tests.
    void requestStop();
    // Waits the sequential delay unless a stop comes first.
    void pause();

    QvelApplicationInterface* m_app;
    ProjectServerId m_serverId;
    QObject* m_document;
    std::atomic<bool> m_stop{false};
    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
    // The server went away: its session must not be used again.
    std::atomic<bool> m_removed{false};
    bool m_sequential = false;
    bool m_allowDuplicates = false;
    unsigned int m_sequentialDelay = 0;
    OpcUa_UInt32 m_callTimeout = 0;
    int m_sessionTimeout = 0;
    unsigned int m_publishTimeout = 0;
    UaClientSdk::UaSession* m_session = nullptr;
    // After sessionRemoved the job counts as session work until its actions are gone.
    std::mutex m_sessionLock;
    bool m_sessionHeld = false; // guarded by m_sessionLock
    QvelGuiQueue::SessionWork m_sessionWork = 0; // guarded by m_sessionLock
    bool m_sessionDone = false; // guarded by m_sessionLock
    int m_actions = 0;
    int m_mode = 2;
    int m_cycles = 0;
    QTime m_duration;
    QList<int> m_nodeCounts;
    QVector<QvelNodeItem*> m_nodes;
    double m_samplingInterval = 0.0;
    double m_publishingInterval = 0.0;
    int m_queueSize = 0;
    ActionFactory m_factory;
    std::mutex m_actionLock;
    QList<QvelActionBase*> m_actionList; // guarded by m_actionLock
    QMap<QvelPerformanceAction, QList<QvelActionResult>> m_results;
};
