#pragma once

#include <opcua_types.h>
#include <uabase/uamutex.h>
#include <map>
#include <utility>
#include <vector>

namespace UaClientSdk {

class UaSubscription;
class UaSubscriptionPrivate;

// The publish engine: the subscriptions it serves, how many Publish requests to
// keep outstanding and what the next one acknowledges. Its methods take its own
// mutex, so the stack's thread queues a response without the session's. Order:
// the session's m_mutex, then this one, then a subscription's; holding this one,
// no other code is called but a subscription's queue and the trace.
// Changes to the map are also made under the session's m_mutex, so a pointer
// that find() returns stays valid while the caller holds that.
struct PublishState
{
    OpcUa_UInt32 subscriptionCount = 0;
    OpcUa_UInt32 setPoint = 0;
    OpcUa_UInt32 setPointLimit = 100;
    OpcUa_UInt32 outstandingRequests = 0;
    // Publish requests whose handler has not finished; unlike the outstanding
    // count it is never reset, so destruction can wait for every one.
    OpcUa_UInt32 inFlight = 0;
    // ActivateSession calls sent on this session object, and those of them that
    // have ended. A server may answer the Publish requests it holds when the
    // session is activated again (a change of user, or a new channel): the
    // failures of requests sent before an activation had ended belong to it.
    OpcUa_UInt32 activations = 0;
    OpcUa_UInt32 activationsEnded = 0;
    // Received and not yet acknowledged, in order of arrival.
    std::vector<OpcUa_SubscriptionAcknowledgement> pendingAcknowledgements;
    // The subscriptions served, by server id; each entry holds a reference.
    std::map<OpcUa_UInt32, UaSubscriptionPrivate*> subscriptions;
    // The objects handed out and not deleted yet, given up or not.
    std::vector<UaSubscription*> subscriptionList;
    // Ids of subscriptions given up here whose deletion may not have reached the
    // server (no answer, or no channel then): it would keep them, and publish them
    // for ever, so they are deleted again once it answers. An id the server hands
    // out again was deleted after all: it leaves the list.
    std::vector<OpcUa_UInt32> undeleted;
    bool deletingLost = false; // a handler deletes them now
    // The server session served, counted up each time it is forgotten. What is sent,
    // queued or listed carries it, so nothing of an earlier one reaches a later one.
    OpcUa_UInt32 serverSessionNumber = 1;

    // The number of Publish requests to keep outstanding, from the subscription
    // count (tooManyPublish: the server refused one; an http connection keeps one).
    void calculateSetPoint(bool tooManyPublish, bool httpConnection);
    // No Publish request to keep outstanding, and the limit back at its start.
    void resetSetPoint();
    bool belowSetPoint() const;
    bool serving() const; // any subscription
    bool requestsOutstanding() const;
    bool handlersRunning() const;
    // Both counts at one moment: outstanding, in flight.
    std::pair<OpcUa_UInt32, OpcUa_UInt32> requestCounts() const;
    // A call on one of the served subscriptions is in progress.
    bool subscriptionCallsRunning() const;
    // An ActivateSession is about to leave, or has ended.
    void activationSent();
    void activationEnded();
    // Carried by each Publish request sent: the activations ended by then.
    OpcUa_UInt32 endedActivations() const;
    // A request that carried that count went before an activation had ended.
    bool sentBeforeActivation(OpcUa_UInt32 endedWhenSent) const;

    // A Publish request about to leave, with the acknowledgements it takes along:
    // counted before the call, since its response may arrive before the call returns.
    std::vector<OpcUa_SubscriptionAcknowledgement> requestSent();
    // The stack refused it: the counts back, and the acknowledgements it carried
    // pending again, ahead of any that arrived meanwhile.
    void requestRefused(std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements);
    // Its response came.
    void answered();
    // Its handler finished (or no handler takes it).
    void handlerDone();
    // The server lost the requests of an old session or channel.
    void requestsLost();

    void acknowledge(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 sequenceNumber);
    // The server knows no subscription any more: nothing to acknowledge.
    void clearAcknowledgements();
    // The acknowledgements of a subscription that is gone.
    void forgetAcknowledgements(OpcUa_UInt32 subscriptionId);

    OpcUa_UInt32 serverSession() const;
    bool isServerSession(OpcUa_UInt32 number) const { return serverSession() == number; }

    // The served subscription of that id; null when none. See above for how long it is valid.
    UaSubscriptionPrivate* find(OpcUa_UInt32 subscriptionId) const;
    // The same with a reference for the caller.
    UaSubscriptionPrivate* findReferenced(OpcUa_UInt32 subscriptionId) const;
    // Every served subscription, each with a reference for the caller.
    std::vector<UaSubscriptionPrivate*> referencedSubscriptions() const;
    // The response into its subscription's queue; false when none serves it.
    bool queueResponse(OpcUa_PublishResponse* response);
    // Into the map, which takes over the caller's reference, and the list; its id
    // is no lost deletion any more.
    void add(OpcUa_UInt32 subscriptionId, UaSubscriptionPrivate* subscription, UaSubscription* object);
    // Out of the map when it is the entry of that id; true then, its publish
    // queue ended, and the map's reference is the caller's to release.
    bool remove(OpcUa_UInt32 subscriptionId, const UaSubscriptionPrivate* subscription);
    // The server session is gone or new: every subscription out of the map, its
    // publish queue ended, with the map's references for the caller, no
    // acknowledgement pending, no request outstanding that could still be answered,
    // no lost deletion, and the next server session's number.
    std::vector<UaSubscriptionPrivate*> forgetSubscriptions();
    // A deletion sent in that server session that the server may not have got
    // (nothing when that session is gone); whether that id's is one.
    void deletionLost(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 serverSession);
    bool deletionLostOf(OpcUa_UInt32 subscriptionId) const;
    // The lost deletions to make again, of ids no served subscription has, for one
    // caller at a time (none while another makes them), with their server session;
    // it ends with those the server answered, which go (nothing when it is gone).
    std::vector<OpcUa_UInt32> beginLostDeletions(OpcUa_UInt32& serverSession);
    void endLostDeletions(const std::vector<OpcUa_UInt32>& answered, OpcUa_UInt32 serverSession);
    // The list of objects handed out: one of them, out of it, all taken.
    bool lists(const UaSubscription* object) const;
    void unlist(UaSubscription* object);
    std::vector<UaSubscription*> takeObjects();

private:
    mutable UaMutex m_mutex;
};

} // namespace UaClientSdk
