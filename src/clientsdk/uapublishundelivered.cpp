// Publish failures that say a notification message could not reach the client (too
// large to send, or not decodable here). A Publish request serves any subscription,
// so its failure names none: it is told to the subscriptions that have gone unheard
// past their keep-alive time, which a subscription that answers at all never does.
// Each is told once with the failure's status, and once with Good when it is heard
// again, so that its application can say why its values wait.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>

#include "uasession_p.h"
#include "uasubscription_p.h"

#include <uabase/uastatuscode.h>

#include <vector>

namespace UaClientSdk {

namespace {

bool messageUndelivered(OpcUa_StatusCode status)
{
    return status == OpcUa_BadTcpMessageTooLarge || status == OpcUa_BadResponseTooLarge ||
           status == OpcUa_BadEncodingLimitsExceeded || status == OpcUa_BadDecodingError;
}

// The subscription's callback with a status, counted as its transactions are.
void tell(UaSubscriptionPrivate* s, OpcUa_StatusCode status)
{
    bool valid = false;
    {
        UaMutexGuard sg(&s->m_mutex);
        ++s->m_transactionCount;
        valid = s->m_isValid;
    }
    if (valid) {
        LibT::traceInterfaceCall("CALL SubscriptionCallback::subscriptionStatusChanged (%s) [SubId=%u]",
                                 UaStatusCode(status).toString().toUtf8(), s->m_subscriptionId);
        s->m_pCallback->subscriptionStatusChanged(s->m_clientSubscriptionHandle, UaStatus(status));
        LibT::traceInterfaceCall("DONE SubscriptionCallback::subscriptionStatusChanged");
    }
    UaMutexGuard sg(&s->m_mutex);
    if (s->m_transactionCount > 0)
        --s->m_transactionCount;
}

} // namespace

void UaSessionPrivate::notePublishAnswer(const OpcUa_PublishResponse* response)
{
    const OpcUa_StatusCode result = response->ResponseHeader.ServiceResult;
    const bool good = OpcUa_IsGood(result);
    if (!good && !messageUndelivered(result))
        return;
    const UaDateTime now = UaClock::current()->now();
    std::vector<UaSubscriptionPrivate*> told;
    UaMutexGuard guard(&m_mutex);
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
        tell(s, good ? OpcUa_Good : result);
        s->release();
    }
}

} // namespace UaClientSdk
