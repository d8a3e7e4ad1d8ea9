/*
 * Supplies do-nothing bodies for the session and subscription callbacks, so that an application
 * class has to write just the handlers it cares about. The two functions that return a bool answer
 * false; the completion handlers and subscription events take their arguments and drop them
 * without a trace. No state is kept here and no handler calls another, so a result that lands in
 * one of these bodies goes no further.
 */
#include <clientsdk/uasessioncallback.h>

namespace UaClientSdk {

bool UaSessionCallback::connectError(OpcUa_UInt32, UaClient::ConnectServiceType, const UaStatus&, bool)
{
    // False overrides nothing. When a check during session creation asks with a last argument of
    // true, SessionCreation::failCheck then closes the new session and ends with the error; during
    // activation askApplication passes the refusal on to its caller. With a last argument of false
    // the call only reports, and the answer is ignored.
    return false;
}

bool UaSessionCallback::sslCertificateValidationFailed(OpcUa_UInt32, const UaStatusCode&, const UaByteString&)
{
    // The answer does not depend on the certificate or the status, since all arguments are
    // ignored.
    return false;
}

// Values and diagnostics come as const references, so a handler that needs them after it returns
// should copy them.
void UaSessionCallback::readComplete(OpcUa_UInt32, const UaStatus&, const UaDataValues&, const UaDiagnosticInfos&) {}
void UaSessionCallback::writeComplete(OpcUa_UInt32, const UaStatus&, const UaStatusCodeArray&,
                                      const UaDiagnosticInfos&)
{
}
void UaSessionCallback::callComplete(OpcUa_UInt32, const UaStatus&, const MethodCallResult&) {}
void UaSessionCallback::historyReadRawModifiedComplete(OpcUa_UInt32, const UaStatus&, const HistoryReadDataResults&,
                                                       const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyReadProcessedComplete(OpcUa_UInt32, const UaStatus&, const HistoryReadDataResults&,
                                                     const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyReadAtTimeComplete(OpcUa_UInt32, const UaStatus&, const HistoryReadDataResults&,
                                                  const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyReadEventComplete(OpcUa_UInt32, const UaStatus&, const HistoryReadEventResults&,
                                                 const UaDiagnosticInfos&)
{
}
void UaSessionCallback::addNodesComplete(OpcUa_UInt32, const UaStatus&, const UaAddNodesResults&,
                                         const UaDiagnosticInfos&)
{
}
void UaSessionCallback::addReferencesComplete(OpcUa_UInt32, const UaStatus&, const UaStatusCodeArray&,
                                              const UaDiagnosticInfos&)
{
}
void UaSessionCallback::deleteNodesComplete(OpcUa_UInt32, const UaStatus&, const UaStatusCodeArray&,
                                            const UaDiagnosticInfos&)
{
}
void UaSessionCallback::deleteReferencesComplete(OpcUa_UInt32, const UaStatus&, const UaStatusCodeArray&,
                                                 const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyUpdateDataComplete(OpcUa_UInt32, const UaStatus&, const UaHistoryUpdateResults&,
                                                  const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyDeleteRawModifiedComplete(OpcUa_UInt32, const UaStatus&,
                                                         const UaHistoryUpdateResults&, const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyDeleteAtTimeComplete(OpcUa_UInt32, const UaStatus&, const UaHistoryUpdateResults&,
                                                    const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyUpdateEventsComplete(OpcUa_UInt32, const UaStatus&, const UaHistoryUpdateResults&,
                                                    const UaDiagnosticInfos&)
{
}
void UaSessionCallback::historyDeleteEventsComplete(OpcUa_UInt32, const UaStatus&, const UaHistoryUpdateResults&,
                                                    const UaDiagnosticInfos&)
{
}

void UaSubscriptionCallback::keepAlive(OpcUa_UInt32) {}
// Nothing here records the three numbers, so an application that has to react to missing
// notifications must supply this handler itself.
void UaSubscriptionCallback::notificationsMissing(OpcUa_UInt32, OpcUa_UInt32, OpcUa_UInt32) {}
void UaSubscriptionCallback::createMonitoredItemsComplete(OpcUa_UInt32, const UaStatus&,
                                                          const UaMonitoredItemCreateResults&,
                                                          const UaDiagnosticInfos&)
{
}
void UaSubscriptionCallback::modifyMonitoredItemsComplete(OpcUa_UInt32, const UaStatus&,
                                                          const UaMonitoredItemModifyResults&,
                                                          const UaDiagnosticInfos&)
{
}
void UaSubscriptionCallback::setMonitoringModeComplete(OpcUa_UInt32, const UaStatus&, const UaStatusCodeArray&,
                                                       const UaDiagnosticInfos&)
{
}
void UaSubscriptionCallback::deleteMonitoredItemsComplete(OpcUa_UInt32, const UaStatus&, const UaStatusCodeArray&,
                                                          const UaDiagnosticInfos&)
{
}

} // namespace UaClientSdk
