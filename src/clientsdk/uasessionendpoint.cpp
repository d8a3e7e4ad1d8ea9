/*
 * Copies the security settings and marks security enabled for every policy except None.
 */
#include "uasessionendpoint_p.h"

namespace UaClientSdk {

void SessionEndpoint::setSecurityInfo(const SessionSecurityInfo& info)
{
    securityInfo = info;
    securityEnabled = UaString("http://opcfoundation.org/UA/SecurityPolicy#None") != info.sSecurityPolicy;
}

} // namespace UaClientSdk
