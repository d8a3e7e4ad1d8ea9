#pragma once

#include <uabase/uaarrays.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastructurearrays.h>

#include "qvelactionread.h"

// Times Write of the Value attribute: each node gets back the value the node model
// read last. Only nodes whose last read was Good are written.
class QvelActionWrite : public QvelActionService
{
    Q_OBJECT
public:
    QvelActionWrite(QvelPerformanceJob* job, const QvelActionSetup& setup, bool registered);

    QvelPerformanceAction action() const override;
    QList<QvelActionResult> run() override { return runFrame(); }

protected:
    bool prepare() override;
    QString testName(int nodeCount) const override;
    void buildRequest(int nodeCount) override;
    bool callOnce() override;
    QString deviationText(double reference, double cumulative) const override;
    QString accuracyText(int calls) const override;

private:
    // The nodes written, those of the node list with a Good value.
    QVector<QvelNodeItem*> m_writable;
    UaWriteValues m_request;
    UaStatusCodeArray m_results;
    UaDiagnosticInfos m_diagnostics;
};
