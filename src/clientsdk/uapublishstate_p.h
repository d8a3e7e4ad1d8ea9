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
    bool belowSetPoint() const { return outstandingRequests < setPoint; }

    // A Publish request about to leave: counted before the call, since its
    // response may arrive before the call returns.
    void requestSent()
    {
        ++outstandingRequests;
        ++inFlight;
    }
    // The stack refused it: the counts back, and the acknowledgements it carried
    // pending again, ahead of any that arrived meanwhile.
    void requestRefused(std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements);
    // Its response came.
    void answered()
    {
        if (outstandingRequests > 0)
            --outstandingRequests;
    }
    // Its handler finished (or no handler takes it).
    void handlerDone()
    {
        if (inFlight > 0)
            --inFlight;
    }

    void acknowledge(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 sequenceNumber)
    {
        pendingAcknowledgements.push_back({subscriptionId, sequenceNumber});
    }
    // The acknowledgements of a subscription that is gone.
    void forgetAcknowledgements(OpcUa_UInt32 subscriptionId);

    // The served subscription of that id; null when none.
    UaSubscriptionPrivate* find(OpcUa_UInt32 subscriptionId) const
    {
        auto it = subscriptions.find(subscriptionId);
        return it == subscriptions.end() ? nullptr : it->second;
    }
    // Into the map, which takes over the caller's reference, and the list.
    void add(OpcUa_UInt32 subscriptionId, UaSubscriptionPrivate* subscription, UaSubscription* object);
    // Out of the map when it is the entry of that id; true then, and the map's
    // reference is the caller's to release.
    bool remove(OpcUa_UInt32 subscriptionId, const UaSubscriptionPrivate* subscription);
    // The server session is gone or new: every subscription out of the map, with
    // the map's references for the caller, no acknowledgement pending, and no
    // request outstanding that could still be answered.
    std::vector<UaSubscriptionPrivate*> forgetSubscriptions();
    void requestsLost() { outstandingRequests = 0; }
};

} // namespace UaClientSdk
