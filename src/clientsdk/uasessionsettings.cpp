#include "uasessionsettings_p.h"

namespace UaClientSdk {

void SessionSettings::takeFrom(const SessionConnectInfo& connectInfo)
{
    applicationUri = connectInfo.ApplicationUri;
    applicationName = connectInfo.ApplicationName;
    productUri = connectInfo.ProductUri;
    applicationType = connectInfo.applicationType;
    sessionName = connectInfo.SessionName;
    sessionTimeout = connectInfo.SessionTimeout;
    // The preferred locale first, then the others in the application's order.
    localeIds.create(connectInfo.localeIds.length() + 1);
    connectInfo.localeId.copyTo(&localeIds[0]);
    for (OpcUa_UInt32 i = 0; i < connectInfo.localeIds.length(); ++i)
        OpcUa_String_CopyTo(&connectInfo.localeIds[i], &localeIds[i + 1]);
    secureChannelLifetime = connectInfo.SecureChannelLifetime;
    connectTimeout = connectInfo.ConnectTimeout;
    internalServiceCallTimeout = connectInfo.internalServiceCallTimeout;
    publishTimeout = connectInfo.PublishTimeout;
    auditEntryId = connectInfo.AuditEntryId;
}

} // namespace UaClientSdk
