#pragma once

#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasession.h>

namespace UaClientSdk {

// Good only when the two top bits are 0: Uncertain counts as a failure.
inline bool isGoodCode(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

// The service result when it is bad, else the method's own status.
inline UaStatus callMethod(UaSession* session, ServiceSettings& settings, const MethodCallRequest& request,
                           MethodCallResult& result)
{
    UaStatus status = session->call(settings, request, result);
    if (status.isGood())
        status = result.status;
    return status;
}

} // namespace UaClientSdk
