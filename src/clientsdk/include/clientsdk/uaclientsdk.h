#pragma once

#include <uabase/uaarrays.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>

namespace UaClientSdk {

namespace UaClient {

enum ServerStatus
{
    Disconnected = 0,
    Connected = 1,
    ConnectionWarningWatchdogTimeout = 2,
    ConnectionErrorApiReconnect = 3,
    ServerShutdown = 4,
    NewSessionCreated = 5 // only reported, never stored
};

// A fixed underlying type: a number from outside is still a value, shown as invalid.
enum ConnectServiceType : int
{
    CertificateValidation = 0,
    OpenSecureChannel = 1,
    CreateSession = 2,
    ActivateSession = 3
};

UaString connectServiceTypeToString(ConnectServiceType serviceType);

} // namespace UaClient

enum TypeDictionaryMode
{
    FirstUse = 0,
    Off = 1,
    Connect = 2,
    Reconnect = 3
};

// What an application passes to connect.
class SessionConnectInfo
{
public:
    SessionConnectInfo();
    ~SessionConnectInfo();

    UaString ApplicationUri;
    UaString ApplicationName;
    UaString ProductUri;
    UaString SessionName;
    OpcUa_UInt32 applicationType;
    OpcUa_UInt32 clientConnectionId;
    OpcUa_Double SessionTimeout; // ms
    UaString localeId;
    UaStringArray localeIds; // further locales
    OpcUa_UInt32 SecureChannelLifetime;
    OpcUa_UInt32 ConnectTimeout;
    OpcUa_UInt32 PublishTimeout;
    OpcUa_UInt32 WatchdogTime;
    bool AutomaticReconnect;
    bool RetryInitialConnect;
    bool isReverseConnect;
    UaString clientEndpointUrl;
    UaStringArray alternativeEndpointUrls;
    UaString serverUri;
    UaEndpointDescriptions endpointDescriptions;
    OpcUa_UInt32 WatchdogTimeout;
    OpcUa_UInt32 MaxOperationsPerServiceCall; // 0: the process maximum
    TypeDictionaryMode typeDictionaryMode;
    OpcUa_UInt32 internalServiceCallTimeout;
    UaString AuditEntryId;
};

} // namespace UaClientSdk
