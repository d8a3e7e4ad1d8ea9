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
//
// Kept per server session. forgetSubscriptions ends one: in a single hold of this
// mutex it clears what is listed here and counts serverSessionNumber up. Whatever
// was sent carries the number it was sent with, and each crossing below compares
// it in the same hold in which it changes the state, so nothing of an earlier
// server session reaches a later one; 0 in a caller's default means the current one.
// - The publish queues of the subscriptions: the stack's thread puts a data answer
//   in (queueResponse, its request's number); pool threads take it out in turn.
//   An answer of an earlier session is queued nowhere, so no entry is left that no
//   handler takes.
// - The outstanding count: counted up by the sending thread (requestSent), down by
//   the pool thread of the answer or by the stack's thread when the pool refused
//   the job (answered). Each request carries the round it was counted in; a new
//   round (a new server session, or the requests lost with a channel) starts at 0,
//   and an answer of an earlier round takes nothing off it.
// - The acknowledgements due: added by the handler of a data answer and by a
//   republish (acknowledge, with the number of the request or the republish),
//   taken by the next Publish sent, put back when the stack refused it
//   (requestRefused, only in the session they were due in).
// - The lost deletions: noted by the deleting thread (deletionLost), made again by
//   a pool thread (begin/endLostDeletions), each with its number. They are not made
//   again while a CreateSubscription or TransferSubscriptions is outstanding
//   (idCallsOutstanding, counted before the request leaves and down only once its
//   id is registered): the server may be handing one of those ids out.
// - The subscriptions and their count: the map holds this session's only; its
//   entries change under the session's m_mutex and this one.
// - The status tells (a subscription's undelivered status): the pool thread of an
//   answer compares its number under the session's m_mutex, which every
//   forgetSubscriptions caller holds too.
// - The acknowledgement results of an answer: checked against the served
//   subscriptions only for an answer of the current session.
// - Republished messages: the republish loop runs on the monitor thread, as does
//   the adoption of a new session; their acknowledgements carry the number the
//   loop began with.
// The per-object counts (inFlight, the activations) outlive server sessions: the
// end of the session object waits on inFlight, whatever session a handler serves.
struct PublishState
{
    OpcUa_UInt32 subscriptionCount = 0;
    OpcUa_UInt32 setPoint = 0;
    OpcUa_UInt32 setPointLimit = 100;
    // Sent in the current round and not answered yet.
    OpcUa_UInt32 outstandingRequests = 0;
    // The requests counted now; each request carries the round it was sent in.
    OpcUa_UInt32 requestRound = 1;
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
    // CreateSubscription and TransferSubscriptions calls whose id is not registered yet.
    OpcUa_UInt32 idCallsOutstanding = 0;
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
    // Its server session and round, read in the same hold, go with it.
    std::vector<OpcUa_SubscriptionAcknowledgement> requestSent(OpcUa_UInt32* serverSession = nullptr,
                                                               OpcUa_UInt32* round = nullptr);
    // The stack refused it: the counts back, and the acknowledgements it carried
    // pending again, ahead of any that arrived meanwhile, unless its server session is gone.
    void requestRefused(std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements,
                        OpcUa_UInt32 serverSession = 0, OpcUa_UInt32 round = 0);
    // Its response came (or it ended otherwise): counted down in its own round only.
    void answered(OpcUa_UInt32 round = 0);
    // Its handler finished (or no handler takes it).
    void handlerDone();
    // The server lost the requests of an old session or channel.
    void requestsLost();

    // Due with the next Publish, unless that server session is gone.
    void acknowledge(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 sequenceNumber,
                     OpcUa_UInt32 serverSession = 0);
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
    // The response into its subscription's queue; false when none serves it or its
    // request was sent in an earlier server session.
    bool queueResponse(OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession = 0);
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
    // A CreateSubscription or TransferSubscriptions about to leave, and its end (after
    // its id was registered, or it failed).
    void idCallBegun();
    void idCallEnded();
    // The lost deletions to make again, of ids no served subscription has, for one
    // caller at a time (none while another makes them, or while an id may be on its
    // way to a new subscription: see idCallBegun), with their server session;
    // it ends with those the server answered, which go (nothing when it is gone).
    std::vector<OpcUa_UInt32> beginLostDeletions(OpcUa_UInt32& serverSession);
    void endLostDeletions(const std::vector<OpcUa_UInt32>& answered, OpcUa_UInt32 serverSession);
    // The list of objects handed out: one of them, out of it, all taken.
    bool lists(const UaSubscription* object) const;
    void unlist(UaSubscription* object);
    std::vector<UaSubscription*> takeObjects();

private:
    // With m_mutex held: a new round of requests, none counted.
    OpcUa_UInt32 nextRound();

    mutable UaMutex m_mutex;
};

} // namespace UaClientSdk
