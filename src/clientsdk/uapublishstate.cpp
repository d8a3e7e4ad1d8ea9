#include "uapublishstate_p.h"

#include <clientsdk/libt.h>
#include <algorithm>

namespace UaClientSdk {

void PublishState::calculateSetPoint(bool tooManyPublish, bool httpConnection)
{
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
    if (httpConnection) {
        setPoint = subscriptionCount > 0 ? 1 : 0;
        LibT::traceProgramFlow("<-- UaSessionPrivate::calculateSetPointPublishCount(http(s) connection) subCount=%u "
                               "publishSetPoint=%u publishCount=%u",
                               subscriptionCount, setPoint, outstandingRequests);
        return;
    }
    const OpcUa_UInt32 n = subscriptionCount;
    const OpcUa_UInt32 value = n == 0 ? 0 : n < 5 ? n + 1 : n <= 10 ? n : 10 + (n - 10) / 2;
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

void PublishState::requestRefused(std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements)
{
    answered();
    handlerDone();
    acknowledgements.insert(acknowledgements.end(), pendingAcknowledgements.begin(), pendingAcknowledgements.end());
    pendingAcknowledgements.swap(acknowledgements);
}

void PublishState::forgetAcknowledgements(OpcUa_UInt32 subscriptionId)
{
    pendingAcknowledgements.erase(std::remove_if(pendingAcknowledgements.begin(), pendingAcknowledgements.end(),
                                                 [subscriptionId](const OpcUa_SubscriptionAcknowledgement& ack) {
                                                     return ack.SubscriptionId == subscriptionId;
                                                 }),
                                  pendingAcknowledgements.end());
}

void PublishState::add(OpcUa_UInt32 subscriptionId, UaSubscriptionPrivate* subscription, UaSubscription* object)
{
    ++subscriptionCount;
    subscriptions[subscriptionId] = subscription;
    subscriptionList.push_back(object);
}

bool PublishState::remove(OpcUa_UInt32 subscriptionId, const UaSubscriptionPrivate* subscription)
{
    auto it = subscriptions.find(subscriptionId);
    if (it == subscriptions.end() || it->second != subscription)
        return false;
    subscriptions.erase(it);
    if (subscriptionCount > 0)
        --subscriptionCount;
    return true;
}

std::vector<UaSubscriptionPrivate*> PublishState::forgetSubscriptions()
{
    std::vector<UaSubscriptionPrivate*> forgotten;
    forgotten.reserve(subscriptions.size());
    for (const auto& entry : subscriptions)
        forgotten.push_back(entry.second);
    subscriptions.clear();
    subscriptionCount = 0;
    pendingAcknowledgements.clear();
    requestsLost();
    return forgotten;
}

} // namespace UaClientSdk
