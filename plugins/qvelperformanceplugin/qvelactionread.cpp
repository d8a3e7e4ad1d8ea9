/*
 * Supplies the node ids for service tests and implements the test that times reading of values.
 * The ids are copied from the node list or exchanged for registered ones before the run, and
 * registered ids are given back in cleanUp. For each node count the read test fills one request,
 * which callOnce then sends again and again, checking the service status first and the single
 * items after it.
 */
#include "qvelactionread.h"

#include <clientsdk/uasession.h>

#include "qvelnodemodel.h"

OpcUa_StatusCode QvelActionNodes::prepare(UaClientSdk::UaSession* session, OpcUa_UInt32 callTimeout,
                                          const QVector<QvelNodeItem*>& nodes, bool registered)
{
    // Cleared first, so that after a failed registration release has nothing to give back.
    m_registered = false;
    UaNodeIdArray plain;
    plain.create(OpcUa_UInt32(nodes.size()));
    // Each entry of the list must point to a live item; none is checked for null.
    for (int i = 0; i < nodes.size(); ++i)
        nodes.at(i)->nodeId.copyTo(&plain[OpcUa_UInt32(i)]);
    if (!registered) {
        m_ids = plain;
        return OpcUa_Good;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = callTimeout;
    m_ids.clear();
    const UaStatus status = session->registerNodes(settings, plain, m_ids);
    // Any severity other than good fails, uncertain included.
    if ((status.statusCode() & 0xC0000000u) != 0)
        return status.statusCode();
    // Ids are matched to nodes by position, so a different count makes the answer unusable.
    if (m_ids.length() != plain.length()) {
        m_ids.clear();
        return OpcUa_BadUnexpectedError;
    }
    m_registered = true;
    return OpcUa_Good;
}

OpcUa_StatusCode QvelActionNodes::release(UaClientSdk::UaSession* session, OpcUa_UInt32 callTimeout)
{
    if (!m_registered)
        return OpcUa_Good;
    // Cleared before the call, so a second release sends nothing, even if this one fails.
    m_registered = false;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = callTimeout;
    return session->unregisterNodes(settings, m_ids).statusCode();
}

QvelActionService::QvelActionService(QvelPerformanceJob* job, const QvelActionSetup& setup, bool registered)
    : QvelActionBase(job, setup), m_bRegistered(registered)
{
}

bool QvelActionService::prepareNodes(const QVector<QvelNodeItem*>& nodes)
{
    const OpcUa_StatusCode status = m_nodes.prepare(m_pSession, m_callTimeout, nodes, m_bRegistered);
    if (isGood(status))
        return true;
    trace(100, tr("UaSession::registerNodes() returned error (%1)").arg(statusText(status)));
    return false;
}

// Runs after the last node count. The error is stored in m_status, which makes runFrame stop the
// job; the results gathered so far are still returned.
void QvelActionService::cleanUp()
{
    const OpcUa_StatusCode status = m_nodes.release(m_pSession, m_callTimeout);
    if (!isGood(status)) {
        trace(100, tr("UaSession::unregisterNodes() returned error (%1)").arg(statusText(status)));
        m_status = status;
    }
}

QString QvelActionService::marker() const
{
    // The space leads here and trails in registeredText, because the two are inserted at different
    // places in the messages; the plain variant adds nothing to either.
    return m_bRegistered ? QStringLiteral(" Registered") : QString();
}

QString QvelActionService::registeredText() const
{
    return m_bRegistered ? tr("Registered ") : QString();
}

QString QvelActionService::nodeText(const OpcUa_NodeId& nodeId) const
{
    return QString::fromUtf8(UaNodeId(nodeId).toFullString().toUtf8());
}

QvelActionRead::QvelActionRead(QvelPerformanceJob* job, const QvelActionSetup& setup, bool registered)
    : QvelActionService(job, setup, registered)
{
}

QvelPerformanceAction QvelActionRead::action() const
{
    return m_bRegistered ? ActionReadRegistered : ActionRead;
}

QString QvelActionRead::testName(int nodeCount) const
{
    return tr("Read %1(%2 Nodes)...").arg(registeredText()).arg(nodeCount);
}

// A node count above the number of ids starts over from the first: 5 nodes from 3 ids give
// positions 0, 1, 2, 0, 1. A negative count makes an empty request, and with no ids the items keep
// their defaults.
void QvelActionRead::buildRequest(int nodeCount)
{
    const UaNodeIdArray& ids = m_nodes.ids();
    m_request.create(OpcUa_UInt32(qMax(nodeCount, 0)));
    for (OpcUa_UInt32 i = 0; i < m_request.length() && ids.length() > 0; ++i) {
        // Copied in full, so each item owns its id apart from the id list.
        UaNodeId(ids[i % ids.length()]).copyTo(&m_request[i].NodeId);
        m_request[i].AttributeId = OpcUa_Attributes_Value;
    }
}

bool QvelActionRead::callOnce()
{
    // A maximum age of 0 asks the server for a fresh value instead of a cached one, and no
    // timestamps are requested.
    const UaStatus status =
        m_pSession->read(m_callSettings, 0.0, OpcUa_TimestampsToReturn_Neither, m_request, m_values, m_diagnostics);
    if (!isGood(status.statusCode())) {
        m_status = status.statusCode();
        trace(50, tr("UaSession::read()%1 returned error (%2) - Test will be aborted!")
                      .arg(marker(), statusText(m_status)));
    } else {
        // Bounded by the shorter array, since the item's id is looked up at the same position for
        // the message.
        for (OpcUa_UInt32 i = 0; i < m_values.length() && i < m_request.length(); ++i) {
            // Only the bad bit counts for an item: 0x40000000, uncertain, passes here although it
            // would fail as the status of the call.
            if (m_values[i].StatusCode & 0x80000000u) {
                // The run gets a general bad status; the item's own code appears only in the
                // trace.
                m_status = 0x80000000u;
                trace(50, tr("UaSession::read()%1 returned error (%2) for node '%3' - Test will be aborted!")
                              .arg(marker(), statusText(m_values[i].StatusCode), nodeText(m_request[i].NodeId)));
                break;
            }
        }
    }
    // Cleared after success and failure alike, so the next call starts with an empty result array.
    m_values.clear();
    return isGood(m_status);
}

QString QvelActionRead::deviationText(double reference, double cumulative) const
{
    return tr("Read%1: Deviation to reference measure more than 5%! Reference=%2ms - Cumulative=%3ms")
        .arg(marker())
        .arg(reference)
        .arg(cumulative);
}

// Used for the duration mode, where the call count is the result and a small count makes it
// coarse: with 20 calls, one more or less shifts it by 5%.
QString QvelActionRead::accuracyText(int calls) const
{
    return tr("UaSession::read()%1 called only %2 times, measured number of service calls is inaccurate (< 100). "
              "Try to increase test duration to increase measurement accuracy.")
        .arg(marker())
        .arg(calls);
}
