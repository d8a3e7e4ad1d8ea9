// The scripted server's answers to a subscription and its monitored items, for tests
// on the fake stack.
#pragma once

#include <opcua_types.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qvtest {

// A CreateSubscription answer with this id that grants what was asked for.
inline uafake::Answer createdSubscription(const uafake::Request& request, OpcUa_UInt32 subscriptionId)
{
    const auto& asked = request.as<OpcUa_CreateSubscriptionRequest>();
    auto* r = uafake::create<OpcUa_CreateSubscriptionResponse>(&OpcUa_CreateSubscriptionResponse_EncodeableType);
    r->SubscriptionId = subscriptionId;
    r->RevisedPublishingInterval = asked.RequestedPublishingInterval;
    r->RevisedLifetimeCount = asked.RequestedLifetimeCount;
    r->RevisedMaxKeepAliveCount = asked.RequestedMaxKeepAliveCount;
    return uafake::Answer::response(&OpcUa_CreateSubscriptionResponse_EncodeableType, r);
}

inline uafake::Responder subscriptionResponder(OpcUa_UInt32 subscriptionId)
{
    return [subscriptionId](const uafake::Request& request) { return createdSubscription(request, subscriptionId); };
}

// A CreateMonitoredItems answer with one result for each item asked for: its id is
// firstId plus the item's position (or its client handle), and only what is set here
// is revised.
class CreatedItems
{
public:
    explicit CreatedItems(OpcUa_UInt32 firstId) : m_firstId(firstId) {}

    CreatedItems& byClientHandle()
    {
        m_byClientHandle = true;
        return *this;
    }
    // The revised sampling interval is the requested one.
    CreatedItems& grantSampling()
    {
        m_grantSampling = true;
        return *this;
    }
    // The revised queue size is the requested one...
    CreatedItems& grantQueueSize()
    {
        m_grantQueueSize = true;
        return *this;
    }
    // ... or this one.
    CreatedItems& queueSize(OpcUa_UInt32 size)
    {
        m_queueSize = size;
        return *this;
    }
    // By position: the statuses, Good past their end.
    CreatedItems& statuses(std::vector<OpcUa_StatusCode> statuses)
    {
        m_statuses = std::move(statuses);
        return *this;
    }
    // By position: the ids in place of the counted ones.
    CreatedItems& ids(std::vector<OpcUa_UInt32> ids)
    {
        m_ids = std::move(ids);
        return *this;
    }

    uafake::Answer answer(const uafake::Request& request) const
    {
        const auto& items = request.as<OpcUa_CreateMonitoredItemsRequest>();
        const OpcUa_Int32 count = items.NoOfItemsToCreate;
        auto* r =
            uafake::create<OpcUa_CreateMonitoredItemsResponse>(&OpcUa_CreateMonitoredItemsResponse_EncodeableType);
        r->NoOfResults = count;
        r->Results = static_cast<OpcUa_MonitoredItemCreateResult*>(OpcUa_Memory_Alloc(
            static_cast<OpcUa_UInt32>(sizeof(OpcUa_MonitoredItemCreateResult) * std::size_t(std::max(count, 1)))));
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            const std::size_t at = std::size_t(i);
            const OpcUa_MonitoringParameters& asked = items.ItemsToCreate[i].RequestedParameters;
            OpcUa_MonitoredItemCreateResult& result = r->Results[i];
            OpcUa_MonitoredItemCreateResult_Initialize(&result);
            if (at < m_ids.size())
                result.MonitoredItemId = m_ids[at];
            else
                result.MonitoredItemId = m_firstId + (m_byClientHandle ? asked.ClientHandle : OpcUa_UInt32(i));
            result.StatusCode = at < m_statuses.size() ? m_statuses[at] : OpcUa_Good;
            if (m_grantSampling)
                result.RevisedSamplingInterval = asked.SamplingInterval;
            result.RevisedQueueSize = m_grantQueueSize ? asked.QueueSize : m_queueSize;
        }
        return uafake::Answer::response(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, r);
    }
    uafake::Responder responder() const
    {
        const CreatedItems how = *this;
        return [how](const uafake::Request& request) { return how.answer(request); };
    }

private:
    OpcUa_UInt32 m_firstId;
    bool m_byClientHandle = false;
    bool m_grantSampling = false;
    bool m_grantQueueSize = false;
    OpcUa_UInt32 m_queueSize = 0;
    std::vector<OpcUa_StatusCode> m_statuses;
    std::vector<OpcUa_UInt32> m_ids;
};

} // namespace qvtest
