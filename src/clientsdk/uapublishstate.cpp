/*
 * Paces Publish requests against a computed target and keeps the bookkeeping of what those
 * requests carry and bring back. A sender asks belowSetPoint, then calls requestSent, which counts
 * the request and hands it the pending acknowledgements; answered and handlerDone later undo the
 * two counts separately. Answers enter a subscription's queue through queueResponse, and
 * acknowledge fills the list for the next request. Session and round numbers handed out at sending
 * time are compared on return, so late results are dropped. Public methods lock m_mutex
 * themselves, and some call each other while holding it, which relies on the mutex being
 * re-entrant.
 */
#include "uapublishstate_p.h"

#include "uasubscription_p.h"

#include <clientsdk/libt.h>
#include <algorithm>

namespace UaClientSdk {

void PublishState::calculateSetPoint(bool tooManyPublish, bool httpConnection)
{
    UaMutexGuard guard(&m_mutex);
    LibT::traceProgramFlow("--> UaSessionPrivate::calculateSetPointPublishCount");
    if (tooManyPublish) {
        // Never below 0, and while subscriptions exist never below 1; the limit
        // stays at least 1 so a later recalculation can grow again.
        if (setPoint > 0)
            --setPoint;
        if (subscriptionCount > 0 && setPoint < 1)
            setPoint = 1;
        setPointLimit = std::max<OpcUa_UInt32>(1, setPoint);
        LibT::traceProgramFlow("<-- UaSessionPrivate::calculateSetPointPublishCount(tooManyPublish) subCount=%u "
                               "publishSetPoint=%u publishCount=%u",
                               subscriptionCount, setPoint, outstandingRequests);
        return;
    }
    // The HTTP branch leaves setPointLimit untouched, so a limit lowered by an earlier refusal
    // still applies if a later call comes without the flag.
    if (httpConnection) {
        setPoint = subscriptionCount > 0 ? 1 : 0;
        LibT::traceProgramFlow("<-- UaSessionPrivate::calculateSetPointPublishCount(http(s) connection) subCount=%u "
                               "publishSetPoint=%u publishCount=%u",
                               subscriptionCount, setPoint, outstandingRequests);
        return;
    }
    const OpcUa_UInt32 n = subscriptionCount;
    // Few subscriptions get one spare request, many share: 4 give 5, 5 give 5, 10 give 10, and 20
    // give 10 + 10 / 2 = 15.
    const OpcUa_UInt32 value = n == 0 ? 0 : n < 5 ? n + 1 : n <= 10 ? n : 10 + (n - 10) / 2;
    // After a refusal the target climbs back one step per call instead of jumping. With 10
    // subscriptions and a limit cut to 7, successive calls give 8, 9 and 10; from then on the
    // value no longer exceeds the limit and is used directly.
    if (value > setPointLimit) {
        ++setPointLimit;
        setPoint = setPointLimit;
    } else {
        setPoint = value;
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::calculateSetPointPublishCount subCount=%u publishSetPoint=%u "
                           "publishCount=%u",
                           subscriptionCount, setPoint, outstandingRequests);
}

void PublishState::resetSetPoint()
{
    UaMutexGuard guard(&m_mutex);
    // With a target of 0, belowSetPoint is false whatever the outstanding count, until
    // calculateSetPoint runs again.
    setPoint = 0;
    setPointLimit = 100;
}

bool PublishState::belowSetPoint() const
{
    UaMutexGuard guard(&m_mutex);
    return outstandingRequests < setPoint;
}

bool PublishState::serving() const
{
    UaMutexGuard guard(&m_mutex);
    return subscriptionCount > 0;
}

bool PublishState::requestsOutstanding() const
{
    UaMutexGuard guard(&m_mutex);
    return outstandingRequests > 0;
}

bool PublishState::handlersRunning() const
{
    UaMutexGuard guard(&m_mutex);
    return inFlight != 0;
}

// After requestsLost with three handlers still running this gives {0, 3}: the outstanding count
// restarts with the round, the in-flight count does not.
std::pair<OpcUa_UInt32, OpcUa_UInt32> PublishState::requestCounts() const
{
    UaMutexGuard guard(&m_mutex);
    return {outstandingRequests, inFlight};
}

bool PublishState::subscriptionCallsRunning() const
{
    UaMutexGuard guard(&m_mutex);
    for (const auto& entry : subscriptions) {
        // Each subscription's mutex is held for one pass of the loop only, and taken after m_mutex
        // as the lock order demands.
        UaMutexGuard subscriptionGuard(&entry.second->m_mutex);
        if (entry.second->m_transactionCount != 0)
            return true;
    }
    return false;
}

void PublishState::activationSent()
{
    UaMutexGuard guard(&m_mutex);
    ++activations;
}

void PublishState::activationEnded()
{
    UaMutexGuard guard(&m_mutex);
    ++activationsEnded;
}

OpcUa_UInt32 PublishState::endedActivations() const
{
    UaMutexGuard guard(&m_mutex);
    return activationsEnded;
}

bool PublishState::sentBeforeActivation(OpcUa_UInt32 endedWhenSent) const
{
    UaMutexGuard guard(&m_mutex);
    // Also true for a request sent while an activation was running: with 2 sent and 1 ended the
    // request carries 1, and 1 < 2. One that carries 2 gives false until a third activation is
    // sent.
    return endedWhenSent < activations;
}

std::vector<OpcUa_SubscriptionAcknowledgement> PublishState::requestSent(OpcUa_UInt32* serverSession,
                                                                         OpcUa_UInt32* round)
{
    UaMutexGuard guard(&m_mutex);
    ++outstandingRequests;
    ++inFlight;
    if (serverSession != nullptr)
        *serverSession = serverSessionNumber;
    if (round != nullptr)
        *round = requestRound;
    std::vector<OpcUa_SubscriptionAcknowledgement> taken;
    // The swap empties the pending list in the same hold, so no second request can carry the same
    // entries.
    taken.swap(pendingAcknowledgements);
    return taken;
}

void PublishState::requestRefused(std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements,
                                  OpcUa_UInt32 serverSession, OpcUa_UInt32 round)
{
    UaMutexGuard guard(&m_mutex);
    // Both counts go back before the session check, because the request was counted whatever
    // became of its session. A stale round is filtered inside answered, while handlerDone applies
    // regardless of round.
    answered(round);
    handlerDone();
    // Of a server session gone meanwhile: nothing of the current one to acknowledge.
    if (serverSession != 0 && serverSession != serverSessionNumber)
        return;
    // Appending the newer entries to the carried ones and then swapping keeps the order: carried
    // {a, b} and pending {c} become {a, b, c}. The caller's vector is left with the former pending
    // entries, {c}, and is not to be sent again.
    acknowledgements.insert(acknowledgements.end(), pendingAcknowledgements.begin(), pendingAcknowledgements.end());
    pendingAcknowledgements.swap(acknowledgements);
}

void PublishState::answered(OpcUa_UInt32 round)
{
    UaMutexGuard guard(&m_mutex);
    // A request of an earlier round was no longer counted.
    if (round != 0 && round != requestRound)
        return;
    // The counter is unsigned: going below 0 would wrap to a huge value and keep belowSetPoint
    // false.
    if (outstandingRequests > 0)
        --outstandingRequests;
}

OpcUa_UInt32 PublishState::nextRound()
{
    // 0 stands for "the current one" in the callers' defaults.
    requestRound = requestRound == 0xFFFFFFFFu ? 1u : requestRound + 1u;
    outstandingRequests = 0;
    return requestRound;
}

void PublishState::handlerDone()
{
    UaMutexGuard guard(&m_mutex);
    if (inFlight > 0)
        --inFlight;
}

void PublishState::requestsLost()
{
    UaMutexGuard guard(&m_mutex);
    // Pending acknowledgements and inFlight stay as they are, since the server session goes on and
    // handlers may still be running.
    nextRound();
}

void PublishState::acknowledge(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 sequenceNumber,
                               OpcUa_UInt32 serverSession)
{
    UaMutexGuard guard(&m_mutex);
    if (serverSession != 0 && serverSession != serverSessionNumber)
        return;
    pendingAcknowledgements.push_back({subscriptionId, sequenceNumber});
}

void PublishState::clearAcknowledgements()
{
    UaMutexGuard guard(&m_mutex);
    pendingAcknowledgements.clear();
}

void PublishState::forgetAcknowledgements(OpcUa_UInt32 subscriptionId)
{
    UaMutexGuard guard(&m_mutex);
    pendingAcknowledgements.erase(std::remove_if(pendingAcknowledgements.begin(), pendingAcknowledgements.end(),
                                                 [subscriptionId](const OpcUa_SubscriptionAcknowledgement& ack) {
                                                     return ack.SubscriptionId == subscriptionId;
                                                 }),
                                  pendingAcknowledgements.end());
}

UaSubscriptionPrivate* PublishState::find(OpcUa_UInt32 subscriptionId) const
{
    UaMutexGuard guard(&m_mutex);
    auto it = subscriptions.find(subscriptionId);
    return it == subscriptions.end() ? nullptr : it->second;
}

UaSubscriptionPrivate* PublishState::findReferenced(OpcUa_UInt32 subscriptionId) const
{
    UaMutexGuard guard(&m_mutex);
    auto it = subscriptions.find(subscriptionId);
    if (it == subscriptions.end())
        return nullptr;
    // The reference is taken in the hold that found the entry. The map's own reference keeps the
    // object alive until then, as remove hands that one out only after taking the same mutex.
    it->second->addRef();
    return it->second;
}

// Lets the caller work on the subscriptions without holding m_mutex. The list is a snapshot in
// order of id; an entry may leave the map meanwhile, but its object lives until the caller
// releases its reference.
std::vector<UaSubscriptionPrivate*> PublishState::referencedSubscriptions() const
{
    UaMutexGuard guard(&m_mutex);
    std::vector<UaSubscriptionPrivate*> list;
    list.reserve(subscriptions.size());
    for (const auto& entry : subscriptions) {
        entry.second->addRef();
        list.push_back(entry.second);
    }
    return list;
}

bool PublishState::queueResponse(OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession)
{
    UaMutexGuard guard(&m_mutex);
    // Checked in the hold in which forgetSubscriptions counts up: a response of an
    // earlier server session never joins the queue of a subscription that has its id now.
    if (serverSession != 0 && serverSession != serverSessionNumber)
        return false;
    auto it = subscriptions.find(response->SubscriptionId);
    if (it == subscriptions.end())
        return false;
    // Still under m_mutex, so remove or forgetSubscriptions cannot end the queue between the
    // lookup and the push. On false the response was stored nowhere and remains the caller's to
    // deal with.
    UaMutexGuard subscriptionGuard(&it->second->m_mutex);
    it->second->m_publishQueue.push_back({response, false});
    return true;
}

// The id must not be in the map yet, as the count goes up without a check. No reference is added
// here: the caller's passes to the map.
void PublishState::add(OpcUa_UInt32 subscriptionId, UaSubscriptionPrivate* subscription, UaSubscription* object)
{
    UaMutexGuard guard(&m_mutex);
    // Left in the list, the id would make a repeated deletion hit the subscription being
    // registered now.
    undeleted.erase(std::remove(undeleted.begin(), undeleted.end(), subscriptionId), undeleted.end());
    ++subscriptionCount;
    subscriptions[subscriptionId] = subscription;
    subscriptionList.push_back(object);
}

bool PublishState::remove(OpcUa_UInt32 subscriptionId, const UaSubscriptionPrivate* subscription)
{
    UaMutexGuard guard(&m_mutex);
    auto it = subscriptions.find(subscriptionId);
    // The pointer is compared as well as the id, so a caller holding an old object cannot remove a
    // newer subscription registered under the same id.
    if (it == subscriptions.end() || it->second != subscription)
        return false;
    {
        UaMutexGuard subscriptionGuard(&it->second->m_mutex);
        it->second->endPublishQueue();
    }
    // Only the map entry goes; the object stays in subscriptionList until unlist or takeObjects.
    subscriptions.erase(it);
    if (subscriptionCount > 0)
        --subscriptionCount;
    return true;
}

std::vector<UaSubscriptionPrivate*> PublishState::forgetSubscriptions()
{
    UaMutexGuard guard(&m_mutex);
    std::vector<UaSubscriptionPrivate*> forgotten;
    forgotten.reserve(subscriptions.size());
    for (const auto& entry : subscriptions) {
        UaMutexGuard subscriptionGuard(&entry.second->m_mutex);
        entry.second->endPublishQueue();
        forgotten.push_back(entry.second);
    }
    // Drops the pointers without releasing them, as their references moved to the returned vector.
    // subscriptionList is kept, because the objects handed out outlive the server session.
    subscriptions.clear();
    subscriptionCount = 0;
    pendingAcknowledgements.clear();
    undeleted.clear(); // they went with the server session
    deletingLost = false; // what a handler deletes now is of that session
    // Skips 0 on wrap-around, since 0 means "the current session" to callers. After a step from 7
    // to 8, a response that carries 7 is turned away by queueResponse.
    serverSessionNumber = serverSessionNumber == 0xFFFFFFFFu ? 1u : serverSessionNumber + 1u;
    nextRound(); // what is still out belongs to the session gone
    return forgotten;
}

OpcUa_UInt32 PublishState::serverSession() const
{
    UaMutexGuard guard(&m_mutex);
    return serverSessionNumber;
}

void PublishState::deletionLost(OpcUa_UInt32 subscriptionId, OpcUa_UInt32 serverSession)
{
    UaMutexGuard guard(&m_mutex);
    // Unlike in acknowledge, 0 is no wildcard here: the number never becomes 0, so passing 0
    // records nothing.
    if (serverSession != serverSessionNumber || subscriptions.count(subscriptionId) != 0)
        return;
    if (std::find(undeleted.begin(), undeleted.end(), subscriptionId) == undeleted.end())
        undeleted.push_back(subscriptionId);
}

// A non-empty result must be followed by endLostDeletions, or deletingLost blocks further passes
// until the session is forgotten. An empty result sets no flag and needs no end call.
std::vector<OpcUa_UInt32> PublishState::beginLostDeletions(OpcUa_UInt32& serverSession)
{
    UaMutexGuard guard(&m_mutex);
    serverSession = serverSessionNumber;
    // A served id was handed out again: the deletion had reached the server.
    undeleted.erase(std::remove_if(undeleted.begin(), undeleted.end(),
                                   [this](OpcUa_UInt32 id) { return subscriptions.count(id) != 0; }),
                    undeleted.end());
    // A CreateSubscription or TransferSubscriptions on its way may be getting one of
    // these ids: the deletion would take the subscription it hands out.
    if (deletingLost || undeleted.empty() || idCallsOutstanding != 0)
        return {};
    deletingLost = true;
    // A copy is returned and the ids stay listed until answered. With {3, 5, 9} listed and 5
    // served again, the caller gets {3, 9}; if only 3 is answered, 9 remains for the next pass.
    return undeleted;
}

void PublishState::endLostDeletions(const std::vector<OpcUa_UInt32>& answered, OpcUa_UInt32 serverSession)
{
    UaMutexGuard guard(&m_mutex);
    // The flag must stay untouched for an old session: forgetSubscriptions has already cleared it,
    // and a pass of the new session may have set it since.
    if (serverSession != serverSessionNumber)
        return;
    deletingLost = false;
    undeleted.erase(std::remove_if(undeleted.begin(), undeleted.end(),
                                   [&answered](OpcUa_UInt32 id) {
                                       return std::find(answered.begin(), answered.end(), id) != answered.end();
                                   }),
                    undeleted.end());
}

void PublishState::idCallBegun()
{
    UaMutexGuard guard(&m_mutex);
    // Counts calls, not session state, so forgetSubscriptions leaves it alone and each begin needs
    // its own idCallEnded.
    ++idCallsOutstanding;
}

void PublishState::idCallEnded()
{
    UaMutexGuard guard(&m_mutex);
    if (idCallsOutstanding > 0)
        --idCallsOutstanding;
}

bool PublishState::deletionLostOf(OpcUa_UInt32 subscriptionId) const
{
    UaMutexGuard guard(&m_mutex);
    // Stays true while a repeated deletion is under way, because ids leave the list only in
    // endLostDeletions, add, forgetSubscriptions or the clean-up in beginLostDeletions.
    return std::find(undeleted.begin(), undeleted.end(), subscriptionId) != undeleted.end();
}

bool PublishState::lists(const UaSubscription* object) const
{
    UaMutexGuard guard(&m_mutex);
    // Compares addresses only and never looks into the object.
    return std::find(subscriptionList.begin(), subscriptionList.end(), object) != subscriptionList.end();
}

void PublishState::unlist(UaSubscription* object)
{
    UaMutexGuard guard(&m_mutex);
    auto listed = std::find(subscriptionList.begin(), subscriptionList.end(), object);
    if (listed != subscriptionList.end())
        subscriptionList.erase(listed);
}

std::vector<UaSubscription*> PublishState::takeObjects()
{
    UaMutexGuard guard(&m_mutex);
    std::vector<UaSubscription*> objects;
    // The list is empty afterwards, so a later unlist for one of the taken objects finds nothing
    // and does nothing.
    objects.swap(subscriptionList);
    return objects;
}

} // namespace UaClientSdk
