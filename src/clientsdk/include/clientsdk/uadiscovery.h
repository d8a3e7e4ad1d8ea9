#pragma once

#include <clientsdk/uaclientsdk.h>
#include <clientsdk/uaclientsecurityinfo.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasessionsecurityinfo.h>

#include <uabase/uaarrays.h>
#include <uabase/uadatetime.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>

namespace UaClientSdk {

class UaDiscoveryPrivate;
class UaSession;

// The application's receiver of servers found by reverse discovery; called on a
// stack thread.
class UaReverseDiscoveryCallback
{
public:
    virtual ~UaReverseDiscoveryCallback() {}
    virtual void serverFound(const UaString& serverUri, const UaString& endpointUrl) = 0;
};

// The discovery services of a server, each call over a channel of its own with
// security policy None that lives for that call only.
class UaDiscovery
{
public:
    UaDiscovery();
    ~UaDiscovery();

    UaStatus findServers(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                         const ClientSecurityInfo& clientSecurityInfo, const UaStringArray& localeIds,
                         const UaStringArray& serverUris, UaApplicationDescriptions& applicationDescriptions);
    UaStatus findServers(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                         const ClientSecurityInfo& clientSecurityInfo,
                         UaApplicationDescriptions& applicationDescriptions);
    UaStatus findServers(const UaString& discoveryUrl, UaApplicationDescriptions& applicationDescriptions);

    UaStatus getEndpoints(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                          const ClientSecurityInfo& clientSecurityInfo, const UaStringArray& localeIds,
                          const UaStringArray& profileUris, UaEndpointDescriptions& endpointDescriptions);
    UaStatus getEndpoints(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                          const ClientSecurityInfo& clientSecurityInfo, UaEndpointDescriptions& endpointDescriptions);
    UaStatus getEndpoints(const UaString& discoveryUrl, UaEndpointDescriptions& endpointDescriptions);

    UaStatus findServersOnNetwork(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                  const ClientSecurityInfo& clientSecurityInfo, OpcUa_UInt32 startingRecordId,
                                  const UaStringArray& serverCapabilityFilter, OpcUa_UInt32 maxRecordsToReturn,
                                  UaDateTime& lastCounterResetTime, UaServerOnNetworks& servers);
    UaStatus findServersOnNetwork(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                  const ClientSecurityInfo& clientSecurityInfo, OpcUa_UInt32 startingRecordId,
                                  UaDateTime& lastCounterResetTime, UaServerOnNetworks& servers);

    // QueryServers of a global discovery server's directory, through a connected session.
    UaStatus queryDirectory(ServiceSettings& serviceSettings, UaSession* session, OpcUa_UInt32 startingRecordId,
                            OpcUa_UInt32 maxRecordsToReturn, const UaString& applicationName,
                            const UaString& applicationUri, const UaString& productUri,
                            const UaStringArray& serverCapabilities, UaDateTime& lastCounterResetTime,
                            UaServerOnNetworks& servers);
    UaStatus queryDirectory(ServiceSettings& serviceSettings, UaSession* session, OpcUa_UInt32 startingRecordId,
                            UaDateTime& lastCounterResetTime, UaServerOnNetworks& servers);
    // The same through a temporary session to discoveryUrl, closed again before returning.
    UaStatus queryDirectory(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                            const SessionConnectInfo& sessionConnectInfo,
                            const SessionSecurityInfo& sessionSecurityInfo, OpcUa_UInt32 startingRecordId,
                            OpcUa_UInt32 maxRecordsToReturn, const UaString& applicationName,
                            const UaString& applicationUri, const UaString& productUri,
                            const UaStringArray& serverCapabilities, UaDateTime& lastCounterResetTime,
                            UaServerOnNetworks& servers);
    UaStatus queryDirectory(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                            OpcUa_UInt32 startingRecordId, UaDateTime& lastCounterResetTime,
                            UaServerOnNetworks& servers);

    // Listens on clientUrl and reports each server endpoint URL that connects once.
    // While it runs, FindServers and GetEndpoints for a reported URL use that connection.
    UaStatus startReverseDiscovery(const UaString& clientUrl, UaReverseDiscoveryCallback* callback);
    // Returns once no report runs any more: the callback may be deleted then.
    UaStatus stopReverseDiscovery();
    UaString reverseDiscoveryUrl() const;

private:
    UaDiscovery(const UaDiscovery&) = delete;
    UaDiscovery& operator=(const UaDiscovery&) = delete;

    UaDiscoveryPrivate* d;
};

} // namespace UaClientSdk
