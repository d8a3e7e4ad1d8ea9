#include "qvelperformancejob.h"

#include <QElapsedTimer>
#include <QThread>

#include <chrono>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qveljobpool.h>

#include "qvelactionread.h"
#include "qvelactionsubscribe.h"
#include "qvelactionwrite.h"

namespace {

const QvelPerformanceAction kinds[] = {ActionRead, ActionWrite, ActionReadRegistered, ActionWriteRegistered,
                                       ActionMonitoredItems, ActionSubscribe};

// Kinds whose actions return two results per node count.
bool paired(QvelPerformanceAction kind)
{
    return kind == ActionMonitoredItems || kind == ActionSubscribe;
}

// Appends the values and adds the cycles of each returned result to its stored one.
void mergeCycles(QList<QvelActionResult>& stored, const QList<QvelActionResult>& returned)
{
    for (int i = 0; i < stored.size() && i < returned.size(); ++i) {
        stored[i].values += returned.at(i).values;
        stored[i].cycles += returned.at(i).cycles;
    }
}

// Duration mode: one more call and its time. A result without a value, from an
// action stopped before its one call, adds nothing.
void mergeDuration(QList<QvelActionResult>& stored, const QList<QvelActionResult>& returned, bool twoCalls)
{
    const int step = twoCalls ? 2 : 1;
    for (int i = 0; i < stored.size() && i < returned.size(); i += step) {
        const QVector<double>& first = returned.at(i).values;
        if (first.isEmpty() || stored[i].values.isEmpty())
            continue;
        stored[i].values[0] += 1.0;
        stored[i].time = stored[i].time.addMSecs(int(first.at(0)));
        if (twoCalls && i + 1 < returned.size() && !returned.at(i + 1).values.isEmpty())
            stored[i].time = stored[i].time.addMSecs(int(returned.at(i + 1).values.at(0)));
    }
}

} // namespace

QvelPerformanceJob::QvelPerformanceJob(QvelApplicationInterface* app, ProjectServerId serverId, QObject* document)
    : QObject(nullptr), QvelJob(true), m_app(app), m_serverId(serverId), m_document(document),
      m_factory(&QvelPerformanceJob::createAction)
{
    // Settings and the project's sessions are the GUI thread's; the worker gets
    // their values from here.
    if (m_app) {
        m_sequential = m_app->setting(QStringLiteral("PerformancePlugin.SequentialMode")).toBool();
        m_allowDuplicates = m_app->setting(QStringLiteral("PerformancePlugin.AllowDuplicates")).toBool();
        m_sequentialDelay = m_app->setting(QStringLiteral("PerformancePlugin.SequentialModeDelay")).toUInt();
        m_callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
        m_sessionTimeout = m_app->setting(QStringLiteral("General.SessionTimeout")).toInt();
        m_publishTimeout = m_app->setting(QStringLiteral("General.PublishTimeout")).toUInt();
        m_session = m_app->session(serverId);
    }
}

QvelPerformanceJob::~QvelPerformanceJob()
{
    waitUntilIdle();
    deleteActions();
    {
        // The actions were the last to use the session.
        std::lock_guard<std::mutex> hold(m_sessionLock);
        m_sessionDone = true;
        if (m_sessionHeld)
            QvelGuiQueue::endSessionWork(m_sessionWork);
        m_sessionHeld = false;
    }
    emit sigFinished(m_results);
}

void QvelPerformanceJob::setCycles(int cycles)
{
    m_mode = 0;
    m_cycles = cycles;
}

void QvelPerformanceJob::setDuration(const QTime& duration)
{
    m_mode = 1;
    m_duration = duration;
}

void QvelPerformanceJob::setActions(int actions)
{
    m_actions = actions;
}

void QvelPerformanceJob::setNodes(const QVector<QvelNodeItem*>& nodes)
{
    m_nodes = nodes;
}

void QvelPerformanceJob::setNodeCounts(const QList<int>& nodeCounts)
{
    m_nodeCounts = nodeCounts;
}

void QvelPerformanceJob::setSamplingInterval(double interval)
{
    m_samplingInterval = interval;
}

void QvelPerformanceJob::setPublishingInterval(double interval)
{
    m_publishingInterval = interval;
}

void QvelPerformanceJob::setQueueSize(int size)
{
    m_queueSize = size;
}

void QvelPerformanceJob::setActionFactory(const ActionFactory& factory)
{
    m_factory = factory;
}

QvelActionBase* QvelPerformanceJob::createAction(QvelPerformanceAction kind, const QvelActionSetup& setup,
                                                 QvelPerformanceJob* job)
{
    switch (kind) {
    case ActionRead:
        return new QvelActionRead(job, setup, false);
    case ActionWrite:
        return new QvelActionWrite(job, setup, false);
    case ActionReadRegistered:
        return new QvelActionRead(job, setup, true);
    case ActionWriteRegistered:
        return new QvelActionWrite(job, setup, true);
    case ActionMonitoredItems:
        return new QvelActionMonitored(job, setup);
    case ActionSubscribe:
        return new QvelActionSubscribe(job, setup);
    default:
        return nullptr;
    }
}

void QvelPerformanceJob::trace(int level, const QString& text)
{
    emit sigTrace(level, text, m_serverId);
}

void QvelPerformanceJob::setCurrentTestName(const QString& text)
{
    emit sigSetCurrentTestName(text);
}

void QvelPerformanceJob::progress()
{
    // The sequential order counts repetitions or seconds itself.
    if (!m_sequential)
        emit sigProgress();
}

QString QvelPerformanceJob::statusText(OpcUa_StatusCode status) const
{
    return m_app ? m_app->statusCodeToString(status) : QStringLiteral("0x%1").arg(status, 8, 16, QLatin1Char('0'));
}

void QvelPerformanceJob::abortActions(bool disconnected)
{
    std::lock_guard<std::mutex> hold(m_actionLock);
    for (QvelActionBase* action : qAsConst(m_actionList)) {
        if (disconnected)
            action->abortDisconnected();
        else
            action->abort();
    }
}

void QvelPerformanceJob::requestStop()
{
    {
        std::lock_guard<std::mutex> hold(m_pauseLock);
        m_stop.store(true);
    }
    m_pauseWake.notify_all();
}

void QvelPerformanceJob::pause()
{
    std::unique_lock<std::mutex> hold(m_pauseLock);
    m_pauseWake.wait_for(hold, std::chrono::milliseconds(m_sequentialDelay), [this] { return m_stop.load(); });
}

void QvelPerformanceJob::stop()
{
    requestStop();
    abortActions(false);
}

void QvelPerformanceJob::sessionStatusChanged(QvelConnectionStatus status)
{
    if (status != QvelConnectionStatus::Disconnected)
        return;
    trace(50, tr("Server is disconnected - Test will be aborted!"));
    requestStop();
    abortActions(true);
}

void QvelPerformanceJob::sessionRemoved()
{
    trace(50, tr("Server removed - Test will be aborted!"));
    m_removed.store(true);
    requestStop();
    abortActions(false);
    // From here until its actions are gone the job is work on the session, so the
    // session waits for it before it goes; nobody else does.
    std::lock_guard<std::mutex> hold(m_sessionLock);
    if (m_session && !m_sessionDone && !m_sessionHeld) {
        m_sessionWork = QvelGuiQueue::beginSessionWork();
        m_sessionHeld = true;
    }
}

QList<QvelActionBase*> QvelPerformanceJob::actions()
{
    std::lock_guard<std::mutex> hold(m_actionLock);
    return m_actionList;
}

void QvelPerformanceJob::deleteActions()
{
    QList<QvelActionBase*> old;
    {
        std::lock_guard<std::mutex> hold(m_actionLock);
        old.swap(m_actionList);
    }
    // Out of the list first: stop can no longer reach them.
    qDeleteAll(old);
}

bool QvelPerformanceJob::checkSetup()
{
    QString error;
    if (m_nodeCounts.isEmpty())
        error = tr("Configuration error: No Node Counts defined!");
    else if (m_mode == 1 && m_duration.isNull())
        error = tr("Configuration error: Duration is Null!");
    else if (m_mode == 0 && m_cycles == 0)
        error = tr("Configuration error: Cycles is Null!");
    else if (m_actions == 0)
        error = tr("Configuration error: No test action defined!");
    else if (m_nodes.isEmpty())
        error = tr("Configuration error: No nodes defined!");
    else if (!m_allowDuplicates) {
        for (int count : qAsConst(m_nodeCounts)) {
            if (count > m_nodes.size()) {
                error = tr("Configuration error: Not enough nodes available (Count=%1, Available=%2)!")
                            .arg(count)
                            .arg(m_nodes.size());
                break;
            }
        }
    }
    if (error.isEmpty())
        return true;
    trace(50, error);
    return false;
}

bool QvelPerformanceJob::commonStart()
{
    if (m_sequential)
        trace(30, tr("Start performance test"));
    deleteActions();
    // A job runs once: a Stop (or the view's closing) that came before the run
    // began still ends it.
    if (!m_sequential)
        trace(30, tr("Start performance test"));
    if (!m_session || m_removed.load()) {
        trace(100, tr("Server removed - Test will be aborted!"));
        return false;
    }
    if (!m_session->isConnected()) {
        trace(100, tr("Server not connected - Test will be aborted!"));
        return false;
    }
    return true;
}

void QvelPerformanceJob::createActions(int mode, int cycles)
{
    QvelActionSetup setup;
    setup.session = m_session;
    setup.mode = mode;
    setup.cycles = cycles;
    setup.duration = m_duration;
    setup.nodeCounts = m_nodeCounts;
    setup.nodes = m_nodes;
    setup.samplingInterval = m_samplingInterval;
    setup.publishingInterval = m_publishingInterval;
    setup.queueSize = m_queueSize;
    setup.sessionTimeout = m_sessionTimeout;
    setup.publishTimeout = m_publishTimeout;
    QList<QvelActionBase*> made;
    for (QvelPerformanceAction kind : kinds) {
        if (!(m_actions & kind))
            continue;
        if (QvelActionBase* action = m_factory ? m_factory(kind, setup, this) : nullptr)
            made.append(action);
    }
    std::lock_guard<std::mutex> hold(m_actionLock);
    m_actionList = made;
    // A stop that came while they were made reaches them here.
    if (m_stop.load()) {
        for (QvelActionBase* action : qAsConst(m_actionList))
            action->abort();
    }
}

void QvelPerformanceJob::run()
{
    if (!checkSetup())
        return;
    if (m_sequential)
        runSequential();
    else
        runActionByAction();
}

void QvelPerformanceJob::runActionByAction()
{
    if (!commonStart())
        return;
    if (m_mode == 0)
        createActions(0, m_cycles);
    else if (m_mode == 1)
        createActions(1, 0);
    for (QvelActionBase* action : actions()) {
        if (m_stop.load())
            break;
        const QList<QvelActionResult> results = action->run();
        m_results.insert(action->action(), results);
    }
    deleteActions();
    trace(30, tr("End performance test"));
}

void QvelPerformanceJob::runSequential()
{
    if (!commonStart())
        return;
    // One cycle per call, whatever the mode: the repetitions are counted here.
    createActions(0, 1);
    const QList<QvelActionBase*> list = actions();
    const bool onPool = qobject_cast<QvelJobThread*>(QThread::currentThread()) != nullptr;
    const auto pause = [&] {
        if (m_sequentialDelay > 0 && onPool)
            this->pause();
    };

    if (m_mode == 0 || m_mode == 1) {
        for (QvelActionBase* action : list) {
            const QvelPerformanceAction kind = action->action();
            QList<QvelActionResult> stored;
            for (int count : qAsConst(m_nodeCounts)) {
                for (int copy = 0; copy < (paired(kind) ? 2 : 1); ++copy) {
                    QvelActionResult result(count);
                    if (m_mode == 1 && kind != ActionSubscribe) {
                        result.values.append(0.0);
                        // The summed call times need a valid time to add to.
                        result.time = QTime(0, 0);
                    }
                    stored.append(result);
                }
            }
            m_results.insert(kind, stored);
        }
    }

    if (m_mode == 0) {
        for (int r = 0; r < m_cycles && !m_stop.load(); ++r) {
            for (QvelActionBase* action : list) {
                if (m_stop.load())
                    break;
                const QList<QvelActionResult> returned = action->run();
                mergeCycles(m_results[action->action()], returned);
            }
            pause();
            emit sigProgress();
        }
    } else if (m_mode == 1) {
        const qint64 length = QTime(0, 0).msecsTo(m_duration);
        QElapsedTimer clock;
        clock.start();
        qint64 lastProgress = 0;
        do {
            for (QvelActionBase* action : list) {
                if (m_stop.load())
                    break;
                const QvelPerformanceAction kind = action->action();
                const QList<QvelActionResult> returned = action->run();
                if (kind == ActionSubscribe)
                    mergeCycles(m_results[kind], returned);
                else
                    mergeDuration(m_results[kind], returned, kind == ActionMonitoredItems);
            }
            pause();
            const qint64 now = clock.elapsed();
            const qint64 seconds = (now - lastProgress) / 1000;
            if (seconds > 0) {
                lastProgress = now;
                for (qint64 i = 0; i < seconds; ++i)
                    emit sigProgress();
            }
        } while (clock.elapsed() < length && !m_stop.load());
    }
    deleteActions();
    trace(30, tr("End performance test"));
}
