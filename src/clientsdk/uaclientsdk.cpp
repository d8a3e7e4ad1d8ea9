#include <clientsdk/uaclientsdk.h>

namespace UaClientSdk {

UaString UaClient::connectServiceTypeToString(ConnectServiceType serviceType)
{
    switch (serviceType) {
    case CertificateValidation: return UaString("Certificate Validation");
    case OpenSecureChannel: return UaString("OpenSecureChannel");
    case CreateSession: return UaString("CreateSession");
    case ActivateSession: return UaString("ActivateSession");
    }
    return UaString("Invalid ServiceType");
}

SessionConnectInfo::SessionConnectInfo()
    : applicationType(1), clientConnectionId(0), SessionTimeout(1200000.0), localeId("en"),
      SecureChannelLifetime(3600000), ConnectTimeout(5000), PublishTimeout(60000), WatchdogTime(5000),
      AutomaticReconnect(true), RetryInitialConnect(false), isReverseConnect(false), WatchdogTimeout(5000),
      MaxOperationsPerServiceCall(0), typeDictionaryMode(FirstUse), internalServiceCallTimeout(5000)
{
}

SessionConnectInfo::~SessionConnectInfo() {}

} // namespace UaClientSdk
