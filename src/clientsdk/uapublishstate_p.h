#pragma once

#include <opcua_types.h>
#include <map>
#include <vector>

namespace UaClientSdk {

class UaSubscription;
class UaSubscriptionPrivate;

// The publish engine: the subscriptions it serves, how many Publish requests to keep outstanding
// and what the next one acknowledges. Guarded by the session's m_mutex.
struct PublishState
{
    OpcUa_UInt32 subscriptionCount = 0;
    OpcUa_UInt32 setPoint = 0;
    OpcUa_UInt32 setPointLimit = 100;
    OpcUa_UInt32 outstandingRequests = 0;
    // Publish requests whose handler has not finished; unlike the outstanding
    // count it is never reset, so destruction can wait for every one.
    OpcUa_UInt32 inFlight = 0;
    // Received and not yet acknowledged, in order of arrival.
    std::vector<OpcUa_SubscriptionAcknowledgement> pendingAcknowledgements;
    // The subscriptions served, by server id; each entry holds a reference.
    std::map<OpcUa_UInt32, UaSubscriptionPrivate*> subscriptions;
    // The objects handed out and not deleted yet, given up or not.
    std::vector<UaSubscription*> subscriptionList;

    // The number of Publish requests to keep outstanding, from the subscription
    // count (tooManyPublish: the server refused one; an http connection keeps one).
    void calculateSetPoint(bool tooManyPublish, bool httpConnection);
};

} // namespace UaClientSdk
