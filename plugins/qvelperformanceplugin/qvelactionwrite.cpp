/*
 * Times writes of the Value attribute by sending nodes the values that were last read from them.
 * prepare() picks the nodes with a good value and has to run before buildRequest(), which fills
 * one request that callOnce() can send again and again. The request takes node ids from m_nodes
 * and values from m_writable by the same index, so the two must keep the same order.
 */
#include "qvelactionwrite.h"

#include <clientsdk/uasession.h>

#include "qvelnodemodel.h"

QvelActionWrite::QvelActionWrite(QvelPerformanceJob* job, const QvelActionSetup& setup, bool registered)
    : QvelActionService(job, setup, registered)
{
}

QvelPerformanceAction QvelActionWrite::action() const
{
    return m_bRegistered ? ActionWriteRegistered : ActionWrite;
}

bool QvelActionWrite::prepare()
{
    // A value that was never read, or whose last read failed, is not written:
    // the test must not overwrite a node with an empty or stale value.
    m_writable.clear();
    for (QvelNodeItem* item : qAsConst(m_vecNodes)) {
        if (item->valueGood)
            m_writable.append(item);
    }
    if (m_writable.isEmpty()) {
        trace(50, tr("Write%1: No node with a good value to write - Test will be aborted!").arg(marker()));
        return false;
    }
    // The filtered list goes in, not m_vecNodes; otherwise an id would be paired with another
    // node's value.
    return prepareNodes(m_writable);
}

QString QvelActionWrite::testName(int nodeCount) const
{
    return tr("Write %1(%2 Nodes)...").arg(registeredText()).arg(nodeCount);
}

void QvelActionWrite::buildRequest(int nodeCount)
{
    const UaNodeIdArray& ids = m_nodes.ids();
    m_request.create(OpcUa_UInt32(qMax(nodeCount, 0)));
    for (OpcUa_UInt32 i = 0; i < m_request.length() && ids.length() > 0; ++i) {
        // With 2 ids and a count of 5 the request writes nodes 0, 1, 0, 1, 0, the repeats with the
        // same value.
        const OpcUa_UInt32 node = i % ids.length();
        UaNodeId(ids[node]).copyTo(&m_request[i].NodeId);
        m_request[i].AttributeId = OpcUa_Attributes_Value;
        m_writable.at(int(node))->value.copyTo(&m_request[i].Value.Value);
    }
}

bool QvelActionWrite::callOnce()
{
    const UaStatus status = m_pSession->write(m_callSettings, m_request, m_results, m_diagnostics);
    if (!isGood(status.statusCode())) {
        m_status = status.statusCode();
        trace(50, tr("UaSession::write()%1 returned error (%2) - Test will be aborted!")
                      .arg(marker(), statusText(m_status)));
    } else {
        // Bounded by both lengths, because the trace reads the request entry at the result's
        // index.
        for (OpcUa_UInt32 i = 0; i < m_results.length() && i < m_request.length(); ++i) {
            if (m_results[i] & 0x80000000u) {
                m_status = 0x80000000u;
                trace(50, tr("UaSession::write()%1 returned error (%2) for node '%3' - Test will be aborted!")
                              .arg(marker(), statusText(m_results[i]), nodeText(m_request[i].NodeId)));
                break;
            }
        }
    }
    m_results.clear();
    // Answers from m_status, not the service status, so one Bad node fails the whole call.
    return isGood(m_status);
}

QString QvelActionWrite::deviationText(double reference, double cumulative) const
{
    return tr("Write%1: Deviation to reference measure more than 5%! Reference=%2ms - Cumulative=%3ms")
        .arg(marker())
        .arg(reference)
        .arg(cumulative);
}

QString QvelActionWrite::accuracyText(int calls) const
{
    return tr("UaSession::write()%1 called only %2 times, measured number of service calls is inaccurate (< 100). "
              "Try to increase test duration to increase measurement accuracy.")
        .arg(marker())
        .arg(calls);
}
