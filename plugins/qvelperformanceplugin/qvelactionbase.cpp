/*
 * Runs a timed series of service calls for each requested node count and collects the results.
 * runFrame drives the derived class: prepare once, then buildRequest and a measured loop of
 * callOnce per node count, and cleanUp at the end. Failures travel through m_status, stops through
 * atomic flags that are polled between calls.
 */
#include "qvelactionbase.h"

#include <QElapsedTimer>

#include <cmath>

#include "qvelperformancejob.h"
#include "qvelperformancetimer.h"

// Only the limit of the chosen mode is kept: mode 0 gets its cycles and a zero duration, any other
// mode its duration and zero cycles.
QvelActionBase::QvelActionBase(QvelPerformanceJob* job, const QvelActionSetup& setup)
    : QObject(nullptr), m_pJob(job), m_pSession(setup.session), m_iMode(setup.mode),
      m_iCycles(setup.mode == 0 ? setup.cycles : 0),
      m_duration(setup.mode == 0 ? QTime(0, 0) : setup.duration), m_listNodeCounts(setup.nodeCounts),
      m_vecNodes(setup.nodes)
{
    // Gives the action its own pointer array at once; the items behind the pointers stay shared.
    m_vecNodes.detach();
}

QvelActionBase::~QvelActionBase() = default;

void QvelActionBase::abort()
{
    // The flag is set before the wake, so a wait that ends finds the stop already recorded.
    m_bAbort.store(true);
    wake();
}

void QvelActionBase::abortDisconnected()
{
    // Set before the abort flag, so code that sees the abort can already tell its reason.
    m_bDisconnected.store(true);
    m_bAbort.store(true);
    wake();
}

bool QvelActionBase::aborted() const
{
    return m_bAbort.load() || (m_pJob && m_pJob->isStopped());
}

void QvelActionBase::trace(int level, const QString& text) const
{
    if (m_pJob)
        m_pJob->trace(level, text);
}

QString QvelActionBase::statusText(OpcUa_StatusCode status) const
{
    return m_pJob ? m_pJob->statusText(status) : QStringLiteral("0x%1").arg(status, 8, 16, QLatin1Char('0'));
}

// Mode 0 stores one time per call, otherwise a single value, the number of calls. A stop leaves
// m_status good, so a series cut short still counts as a result; only a failed call returns false.
bool QvelActionBase::measure(QvelActionResult& result)
{
    // The wall-clock measures come from a monotonic clock, so a series across
    // midnight or a change of the system time measures the same.
    QElapsedTimer wall;
    if (m_iMode == 0) {
        result.values.reserve(m_iCycles);
        QvelPerformanceTimer timer;
        wall.start();
        for (int k = 0; k < m_iCycles && !aborted(); ++k) {
            timer.start();
            const bool good = callOnce();
            timer.stop();
            // The time of a failed call is not stored.
            if (!good)
                break;
            result.values.append(timer.elapsedMilliseconds());
        }
        result.cycles = result.values.size();
        const double reference = double(wall.nsecsElapsed()) / 1e6;
        double cumulative = 0.0;
        for (double value : qAsConst(result.values))
            cumulative += value;
        // Compares the whole loop with the sum of the single times. At 200 ms the limit is 10 ms:
        // a sum of 185 is traced, one of 195 is not. Series of up to 100 ms are not judged.
        if (reference > 100.0 && std::fabs(reference - cumulative) > 0.05 * reference)
            trace(50, deviationText(reference, cumulative));
    } else {
        const qint64 duration = QTime(0, 0).msecsTo(m_duration);
        int calls = 0;
        wall.start();
        // Tested before each call, so the last call may run past the limit; result.time therefore
        // takes the time really elapsed.
        while (wall.elapsed() < duration && !aborted()) {
            if (!callOnce())
                break;
            ++calls;
        }
        result.time = QTime(0, 0).addMSecs(int(wall.elapsed()));
        result.values.append(double(calls));
        if (calls < 100)
            trace(50, accuracyText(calls));
    }
    return isGood(m_status);
}

QList<QvelActionResult> QvelActionBase::runFrame()
{
    m_bAbort.store(false);
    m_status = 0;
    QList<QvelActionResult> results;
    m_callTimeout = m_pJob ? m_pJob->callTimeout() : 0;
    m_callSettings.callTimeout = m_callTimeout;
    // A failed prepare stops the whole job and returns without cleanUp.
    if (!prepare()) {
        if (m_pJob)
            m_pJob->stop();
        return results;
    }
    for (int nodeCount : qAsConst(m_listNodeCounts)) {
        if (aborted())
            break;
        if (m_pJob)
            m_pJob->setCurrentTestName(testName(nodeCount));
        QvelActionResult result(nodeCount);
        buildRequest(nodeCount);
        const bool good = measure(result);
        if (m_pJob)
            m_pJob->progress();
        if (!good)
            break;
        results.append(result);
    }
    // Must come before the status test below, because cleanUp can itself set m_status to an error.
    cleanUp();
    if (!isGood(m_status) && m_pJob)
        m_pJob->stop();
    return results;
}
