#pragma once

#include <clientsdk/uaclientsdk.h>
#include <clientsdk/uaservicerecords.h>

#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>

namespace UaClientSdk {

// The application's receiver of a session's connection events and of the
// completions of its asynchronous services. Only connectionStatusChanged must
// be implemented; the rest answer false or do nothing.
class UaSessionCallback
{
public:
    virtual ~UaSessionCallback() {}

    virtual void connectionStatusChanged(OpcUa_UInt32 clientConnectionId, UaClient::ServerStatus serverStatus) = 0;
    // With clientSideError a true answer overrides the error; otherwise it is ignored.
    virtual bool connectError(OpcUa_UInt32 clientConnectionId, UaClient::ConnectServiceType serviceType,
                              const UaStatus& error, bool clientSideError);
    // True accepts a server certificate that failed the stack's TLS check.
    virtual bool sslCertificateValidationFailed(OpcUa_UInt32 clientConnectionId, const UaStatusCode& uaStatus,
                                                const UaByteString& bsSSLCertificate);

    virtual void readComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const UaDataValues& values,
                              const UaDiagnosticInfos& diagnosticInfos);
    virtual void writeComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const UaStatusCodeArray& results,
                               const UaDiagnosticInfos& diagnosticInfos);
    // The method's own status in result and in callResult.status.
    virtual void callComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const MethodCallResult& callResult);
    virtual void addNodesComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const UaAddNodesResults& results,
                                  const UaDiagnosticInfos& diagnosticInfos);
    virtual void addReferencesComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                       const UaStatusCodeArray& results, const UaDiagnosticInfos& diagnosticInfos);
    virtual void deleteNodesComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                     const UaStatusCodeArray& results, const UaDiagnosticInfos& diagnosticInfos);
    virtual void deleteReferencesComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                          const UaStatusCodeArray& results, const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyReadRawModifiedComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                                const HistoryReadDataResults& results,
                                                const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyReadProcessedComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                              const HistoryReadDataResults& results,
                                              const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyReadAtTimeComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                           const HistoryReadDataResults& results,
                                           const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyReadEventComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                          const HistoryReadEventResults& results,
                                          const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyUpdateDataComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                           const UaHistoryUpdateResults& results,
                                           const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyDeleteRawModifiedComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                                  const UaHistoryUpdateResults& results,
                                                  const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyDeleteAtTimeComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                             const UaHistoryUpdateResults& results,
                                             const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyUpdateEventsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                             const UaHistoryUpdateResults& results,
                                             const UaDiagnosticInfos& diagnosticInfos);
    virtual void historyDeleteEventsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                             const UaHistoryUpdateResults& results,
                                             const UaDiagnosticInfos& diagnosticInfos);
};

// A status subscriptionStatusChanged tells while a subscription's notification
// messages do not reach the client (too large to send or to receive, or not
// decodable here); Good follows once it is heard again. A Publish failure names no
// subscription, so every one unheard meanwhile is told: the subscription itself
// stays at the server, and a new one would fare no better.
bool isUndeliveredStatus(OpcUa_StatusCode status);

// The application's receiver of one subscription's notifications and of the
// completions of its asynchronous monitored-item calls.
class UaSubscriptionCallback
{
public:
    virtual ~UaSubscriptionCallback() {}

    virtual void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) = 0;
    virtual void keepAlive(OpcUa_UInt32 clientSubscriptionHandle);
    virtual void notificationsMissing(OpcUa_UInt32 clientSubscriptionHandle, OpcUa_UInt32 previousSequenceNumber,
                                      OpcUa_UInt32 newSequenceNumber);
    virtual void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                            const UaDiagnosticInfos& diagnosticInfos) = 0;
    virtual void newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList) = 0;
    virtual void createMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                              const UaMonitoredItemCreateResults& results,
                                              const UaDiagnosticInfos& diagnosticInfos);
    virtual void modifyMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                              const UaMonitoredItemModifyResults& results,
                                              const UaDiagnosticInfos& diagnosticInfos);
    virtual void setMonitoringModeComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                           const UaStatusCodeArray& results, const UaDiagnosticInfos& diagnosticInfos);
    virtual void deleteMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                              const UaStatusCodeArray& results,
                                              const UaDiagnosticInfos& diagnosticInfos);
};

} // namespace UaClientSdk
