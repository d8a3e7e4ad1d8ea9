#pragma once

#include <QList>
#include <QObject>
#include <QTime>
#include <QVector>

#include <atomic>
#include <functional>

#include <clientsdk/uaservicerecords.h>
#include <uastack/opcua.h>

#include "qvelperformancetypes.h"

struct QvelNodeItem;
class QvelPerformanceJob;
namespace UaClientSdk { class UaSession; }

// What the job hands every action it makes: the session, the mode with its cycles
// or duration, the node counts and the node list (the items stay the model's).
struct QvelActionSetup
{
    UaClientSdk::UaSession* session = nullptr;
    int mode = 0; // 0 cycles, 1 duration
    int cycles = 0;
    QTime duration = QTime(0, 0);
    QList<int> nodeCounts;
    QVector<QvelNodeItem*> nodes;
    // The subscribe test's parameters.
    double samplingInterval = 0.0;
    double publishingInterval = 0.0;
    int queueSize = 0;
    // "General.SessionTimeout" and "General.PublishTimeout", ms.
    int sessionTimeout = 0;
    unsigned int publishTimeout = 0;
};

// One kind of measurement over every node count of a test. Made, run and deleted
// on the job's worker thread; abort and abortDisconnected come from any thread.
class QvelActionBase : public QObject
{
    Q_OBJECT
public:
    // job receives traces, test names, progress and the stop request; it may be null.
    QvelActionBase(QvelPerformanceJob* job, const QvelActionSetup& setup);
    ~QvelActionBase() override;

    virtual QvelPerformanceAction action() const = 0;
    virtual QList<QvelActionResult> run() = 0;

    void abort();
    void abortDisconnected();

protected:
    // A stop of this action or of its whole job; a stop that reaches the job before
    // this action's run has begun is not lost when the run clears m_bAbort.
    bool aborted() const;
    // The run frame of the service actions: the hooks below for each node count.
    QList<QvelActionResult> runFrame();
    // Node ids of the run; false ends the run at once with no result.
    virtual bool prepare() { return true; }
    // Called by abort and abortDisconnected, on any thread: ends a wait in progress.
    virtual void wake() {}
    virtual QString testName(int nodeCount) const = 0;
    // The request of nodeCount items, sent unchanged in every call of its series.
    virtual void buildRequest(int nodeCount) = 0;
    // One service call, its check and the clearing of its results; false (with
    // m_status set) when the call or one of its items failed.
    virtual bool callOnce() = 0;
    // After the last node count, also after an error or a stop.
    virtual void cleanUp() {}
    virtual QString deviationText(double reference, double cumulative) const = 0;
    virtual QString accuracyText(int calls) const = 0;

    void trace(int level, const QString& text) const;
    QString statusText(OpcUa_StatusCode status) const;
    static bool isGood(OpcUa_StatusCode status) { return (status & 0xC0000000u) == 0; }

    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bDisconnected{false};
    QvelPerformanceJob* m_pJob;
    UaClientSdk::UaSession* m_pSession;
    int m_iMode;
    int m_iCycles;
    QTime m_duration;
    QList<int> m_listNodeCounts;
    QVector<QvelNodeItem*> m_vecNodes;
    // Status of the current run: Good until a call fails.
    OpcUa_StatusCode m_status = 0;
    // Call timeout of the current run, ms.
    OpcUa_UInt32 m_callTimeout = 0;
    // The settings of every call of the current run, made before it: building them
    // is no part of a timed call.
    UaClientSdk::ServiceSettings m_callSettings;

private:
    // One series of node count into result; false when a call failed.
    bool measure(QvelActionResult& result);
};
