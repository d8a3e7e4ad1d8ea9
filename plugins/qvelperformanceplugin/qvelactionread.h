#pragma once

#include <uabase/uaarrays.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastructurearrays.h>

#include "qvelactionbase.h"

// The node ids a read or write test sends: the node list's own, or the ids the
// server gave them by RegisterNodes, released again after the run.
class QvelActionNodes
{
public:
    // The status of RegisterNodes, Good for the plain ids.
    OpcUa_StatusCode prepare(UaClientSdk::UaSession* session, OpcUa_UInt32 callTimeout,
                             const QVector<QvelNodeItem*>& nodes, bool registered);
    // The status of UnregisterNodes, Good when nothing was registered.
    OpcUa_StatusCode release(UaClientSdk::UaSession* session, OpcUa_UInt32 callTimeout);
    const UaNodeIdArray& ids() const { return m_ids; }

private:
    UaNodeIdArray m_ids;
    bool m_registered = false;
};

// The read and write tests: the node ids of the run, plain or registered for it and
// released again after it, and the marker of the registered variant in messages.
class QvelActionService : public QvelActionBase
{
    Q_OBJECT
public:
    QvelActionService(QvelPerformanceJob* job, const QvelActionSetup& setup, bool registered);

protected:
    // Registers nodes in the registered variant; false (traced) when that failed.
    bool prepareNodes(const QVector<QvelNodeItem*>& nodes);
    void cleanUp() override;
    QString marker() const;
    QString registeredText() const;
    QString nodeText(const OpcUa_NodeId& nodeId) const;

    bool m_bRegistered;
    QvelActionNodes m_nodes;
};

// Times Read of the Value attribute of node counts of the node list, plain or
// of registered nodes.
class QvelActionRead : public QvelActionService
{
    Q_OBJECT
public:
    QvelActionRead(QvelPerformanceJob* job, const QvelActionSetup& setup, bool registered);

    QvelPerformanceAction action() const override;
    QList<QvelActionResult> run() override { return runFrame(); }

protected:
    bool prepare() override { return prepareNodes(m_vecNodes); }
    QString testName(int nodeCount) const override;
    void buildRequest(int nodeCount) override;
    bool callOnce() override;
    QString deviationText(double reference, double cumulative) const override;
    QString accuracyText(int calls) const override;

private:
    UaReadValueIds m_request;
    UaDataValues m_values;
    UaDiagnosticInfos m_diagnostics;
};
