// Publish failures that say a notification message could not reach the client (too
// large to send, or not decodable here). A Publish request serves any subscription,
// so its failure names none: it is told to the subscriptions that have gone unheard
// past their keep-alive time, which a subscription that answers at all never does.
// Each is told once with the failure's status, and once with Good when it is heard
// again, so that its application can say why its values wait.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasessioncallback.h>

#include "uasession_p.h"
#include "uasubscription_p.h"

#include <uabase/uastatuscode.h>

#include <vector>

namespace UaClientSdk {

bool isUndeliveredStatus(OpcUa_StatusCode status)
{
    return status == OpcUa_BadTcpMessageTooLarge || status == OpcUa_BadResponseTooLarge ||
           status == OpcUa_BadEncodingLimitsExceeded || status == OpcUa_BadDecodingError;
}

namespace {

// The subscription's status as it stands to its application, counted as its
// transactions are. One thread tells at a time: a change made meanwhile is told by
// that thread once the call returns, so the tells keep their order and the status
// told last is the one held.
void tell(UaSubscriptionPrivate* s)
{
    UaMutexGuard sg(&s->m_mutex);
    if (s->m_undeliveredTelling)
        return;
    s->m_undeliveredTelling = true;
    ++s->m_transactionCount;
    while (s->m_isValid && s->m_undeliveredTold != s->m_undeliveredStatus) {
        const OpcUa_StatusCode status = s->m_undeliveredStatus;
        s->m_undeliveredTold = status;
        const OpcUa_UInt32 id = s->m_subscriptionId;
        sg.unlock();
        LibT::traceInterfaceCall("CALL SubscriptionCallback::subscriptionStatusChanged (%s) [SubId=%u]",
                                 UaStatusCode(status).toString().toUtf8(), id);
        s->m_pCallback->subscriptionStatusChanged(s->m_clientSubscriptionHandle, UaStatus(status));
        LibT::traceInterfaceCall("DONE SubscriptionCallback::subscriptionStatusChanged");
        sg.relock(&s->m_mutex);
    }
    s->m_undeliveredTelling = false;
    if (s->m_transactionCount > 0)
        --s->m_transactionCount;
}

} // namespace

void UaSessionPrivate::notePublishAnswer(const OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession)
{
    const OpcUa_StatusCode result = response->ResponseHeader.ServiceResult;
    const bool good = OpcUa_IsGood(result);
    if (!good && !isUndeliveredStatus(result))
        return;
    const UaDateTime now = UaClock::current()->now();
    std::vector<UaSubscriptionPrivate*> told;
    UaMutexGuard guard(&m_mutex);
    // An answer of an earlier server session says nothing of this one's subscriptions.
    if (serverSession != 0 && !m_publish.isServerSession(serverSession))
        return;
    if (good) {
        UaSubscriptionPrivate* s = m_publish.find(response->SubscriptionId);
        if (s == nullptr)
            return;
        UaMutexGuard sg(&s->m_mutex);
        s->m_lastHeard = now;
        if (s->m_undeliveredStatus == OpcUa_Good)
            return;
        s->m_undeliveredStatus = OpcUa_Good;
        s->addRef();
        told.push_back(s);
    } else {
        for (UaSubscriptionPrivate* s : m_publish.referencedSubscriptions()) {
            UaMutexGuard sg(&s->m_mutex);
            // Due: a keep-alive at the latest, and a publishing interval for its way.
            const double due = s->m_publishingInterval * (double(s->m_maxKeepAliveCount) + 1.0);
            if (s->m_undeliveredStatus == OpcUa_Good && double(s->m_lastHeard.msecsTo(now)) > due) {
                s->m_undeliveredStatus = result;
                told.push_back(s);
            } else {
                sg.unlock();
                s->release();
            }
        }
    }
    guard.unlock();
    for (UaSubscriptionPrivate* s : told) {
        if (!good)
            LibT::traceError("Error: SubscriptionId %u unheard for longer than its keep-alive while Publish "
                             "fails with %s: its notifications do not reach the client",
                             s->m_subscriptionId, UaStatusCode(result).toString().toUtf8());
        tell(s);
        s->release();
    }
}

} // namespace UaClientSdk
