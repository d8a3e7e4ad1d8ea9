#pragma once

#include <uastack/opcua.h>
#include <uabase/uabytestring.h>

namespace UaClientSdk {

class SessionSecurityInfo;

// Decides about one certificate verification problem. The certificate is lent
// for the duration of the call; true accepts it despite the problem.
class CertificateValidationCallback
{
public:
    virtual ~CertificateValidationCallback() {}
    virtual bool verificationError(SessionSecurityInfo* securityInfo, OpcUa_Void* pvVerifyContext,
                                   const UaByteString& certificate,
                                   OpcUa_StatusCode uVerifyStatus, OpcUa_Int32 depth) = 0;
};

} // namespace UaClientSdk
