#pragma once

#include <clientsdk/uaservicerecords.h>

#include <uabase/uaarrays.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>

namespace UaClientSdk {

class DeleteSubscriptionJob;
class UaSession;
class UaSessionPrivate;
class UaSubscriptionPrivate;

// The parameters of a subscription. A plain record that starts with the client's
// defaults; create and modify write the server's revised interval and counts back.
class SubscriptionSettings
{
public:
    OpcUa_Double publishingInterval = 1000.0;    // ms
    OpcUa_UInt32 lifetimeCount = 1200;
    OpcUa_UInt32 maxKeepAliveCount = 5;
    OpcUa_UInt32 maxNotificationsPerPublish = 0; // 0: no limit
    OpcUa_Byte priority = 0;
};

// The application's handle to one subscription of a session. Only the session
// creates and deletes it (UaSession::createSubscription, transferSubscription,
// deleteSubscription, disconnect); its pointer is invalid after either of the last two.
class UaSubscription
{
public:
    OpcUa_UInt32 subscriptionId() const;
    OpcUa_Double publishingInterval() const;
    OpcUa_UInt32 lifetimeCount() const;
    OpcUa_UInt32 maxKeepAliveCount() const;
    // The value requested at creation, not the one sent.
    OpcUa_UInt32 maxNotificationsPerPublish() const;
    OpcUa_Byte priority() const;
    bool publishingEnabled() const;
    OpcUa_UInt32 clientSubscriptionHandle() const;

    // The revised interval and counts are written back into subscriptionSettings.
    UaStatus modifySubscription(ServiceSettings& serviceSettings, SubscriptionSettings& subscriptionSettings);
    UaStatus setPublishingMode(ServiceSettings& serviceSettings, OpcUa_Boolean publishingEnabled);

    // Lists longer than the smaller of the session's MaxOperationsPerServiceCall and
    // MaxMonitoredItemsPerCall go in several calls. When a later call fails, the
    // results of the calls done stay and the others carry the failing status,
    // which is returned, so created items can still be deleted.
    UaStatus createMonitoredItems(ServiceSettings& serviceSettings, OpcUa_TimestampsToReturn timestampsToReturn,
                                  const UaMonitoredItemCreateRequests& itemsToCreate,
                                  UaMonitoredItemCreateResults& createResults);
    UaStatus modifyMonitoredItems(ServiceSettings& serviceSettings, OpcUa_TimestampsToReturn timestampsToReturn,
                                  const UaMonitoredItemModifyRequests& itemsToModify,
                                  UaMonitoredItemModifyResults& modifyResults);
    // One call whatever the length.
    UaStatus setMonitoringMode(ServiceSettings& serviceSettings, OpcUa_MonitoringMode monitoringMode,
                               const UaUInt32Array& monitoredItemIds, UaStatusCodeArray& results);
    UaStatus setTriggering(ServiceSettings& serviceSettings, OpcUa_UInt32 triggeringItemId,
                           const UaUInt32Array& linksToAdd, const UaUInt32Array& linksToRemove,
                           UaStatusCodeArray& addResults, UaStatusCodeArray& removeResults);
    // Chunked as createMonitoredItems.
    UaStatus deleteMonitoredItems(ServiceSettings& serviceSettings, const UaUInt32Array& monitoredItemIds,
                                  UaStatusCodeArray& results);
    // The message's notifications into the outputs (emptied first); no callback is
    // called and the message is acknowledged with the next Publish.
    UaStatus republish(ServiceSettings& serviceSettings, OpcUa_UInt32 retransmitSequenceNumber,
                       UaMonitoredItemNotifications& dataNotifications, UaDiagnosticInfos& diagnosticInfos,
                       UaEventFieldLists& eventFieldList, UaStatus& subscriptionStatus);

    // Good: the request is on its way and the matching completion of the
    // subscription's callback follows once, on a pool thread. Anything else: nothing
    // was sent. The whole list goes in one request.
    UaStatus beginCreateMonitoredItems(ServiceSettings& serviceSettings, OpcUa_TimestampsToReturn timestampsToReturn,
                                       const UaMonitoredItemCreateRequests& itemsToCreate,
                                       OpcUa_UInt32 transactionId);
    UaStatus beginModifyMonitoredItems(ServiceSettings& serviceSettings, OpcUa_TimestampsToReturn timestampsToReturn,
                                       const UaMonitoredItemModifyRequests& itemsToModify,
                                       OpcUa_UInt32 transactionId);
    UaStatus beginSetMonitoringMode(ServiceSettings& serviceSettings, OpcUa_MonitoringMode monitoringMode,
                                    const UaUInt32Array& monitoredItemIds, OpcUa_UInt32 transactionId);
    UaStatus beginDeleteMonitoredItems(ServiceSettings& serviceSettings, const UaUInt32Array& monitoredItemIds,
                                       OpcUa_UInt32 transactionId);

private:
    friend class UaSession;
    friend class UaSessionPrivate;
    friend class DeleteSubscriptionJob;

    explicit UaSubscription(const SubscriptionSettings& subscriptionSettings);
    ~UaSubscription();
    UaSubscription(const UaSubscription&) = delete;
    UaSubscription& operator=(const UaSubscription&) = delete;

    UaSubscriptionPrivate* d;
};

} // namespace UaClientSdk
