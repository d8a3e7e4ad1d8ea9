/*
 * Fills the header of a service request from the session's shared call state and the caller's
 * settings; it runs under the session's m_mutex, because it advances the handle counter.
 */
#include "uasessioncalls_p.h"

#include <uastack/opcua_datetime.h>

namespace UaClientSdk {

void SessionCalls::fillRequestHeader(const ServiceSettings& serviceSettings, OpcUa_RequestHeader& requestHeader,
                                     std::shared_ptr<const UaNodeId>* keptToken)
{
    if (keptToken) {
        *keptToken = authenticationToken.share();
        if (*keptToken)   // a shallow copy: the header only borrows the token's bytes
            requestHeader.AuthenticationToken = *(*keptToken)->toOpcUaNodeId();
    } else {
        authenticationToken.copyTo(&requestHeader.AuthenticationToken);
    }
    requestHeader.Timestamp = OpcUa_DateTime_UtcNow();
    if (serviceSettings.requestHandle != 0) {
        requestHeader.RequestHandle = serviceSettings.requestHandle;
    } else {
        ++requestHandle;
        // After 4294967295 the counter wraps to 0, the value that means no handle in the settings;
        // it restarts at 1000000, so 0 is never sent.
        if (requestHandle == 0)
            requestHandle = 1000000;
        requestHeader.RequestHandle = requestHandle;
    }
    requestHeader.ReturnDiagnostics = serviceSettings.returnDiagnostics;
    if (!serviceSettings.auditEntryId.isEmpty())
        serviceSettings.auditEntryId.copyTo(&requestHeader.AuditEntryId);
    requestHeader.TimeoutHint = serviceSettings.callTimeout;
}

} // namespace UaClientSdk
