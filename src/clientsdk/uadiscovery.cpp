#include <clientsdk/uadiscovery.h>

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasynchronouscall.h>

#include "uadiscovery_p.h"

#include <opcua_clientapi.h>
#include <uabase/uavariant.h>

namespace UaClientSdk {

namespace {

const char* const kGdsNamespace = "http://opcfoundation.org/UA/GDS/";
const OpcUa_UInt32 kDirectoryObject = 141;
const OpcUa_UInt32 kQueryServersMethod = 151;
const OpcUa_UInt32 kDiscoveryChannelLifetime = 300000;

class Locker
{
public:
    explicit Locker(UaMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~Locker() { m_mutex.unlock(); }

private:
    UaMutex& m_mutex;
};

// The server certificate is not checked for discovery: the channel carries no
// secrets and the caller needs the endpoints to decide whom to trust.
OpcUa_StatusCode UaDiscoveryInternalHelper_ChannelConnectionStateChanged(OpcUa_Channel, OpcUa_Void*,
                                                                          OpcUa_Channel_Event eEvent, OpcUa_StatusCode,
                                                                          const OpcUa_Channel_EventArgument*)
{
    return eEvent == OpcUa_Channel_Event_VerifyCertificate ? OpcUa_BadContinue : OpcUa_Good;
}

void fillHeader(UaDiscoveryInternalHelper& helper, const ServiceSettings& serviceSettings,
                OpcUa_RequestHeader& header)
{
    OpcUa_RequestHeader_Initialize(&header);
    helper.fillRequestHeader(header);
    header.ReturnDiagnostics = serviceSettings.returnDiagnostics;
    header.TimeoutHint = serviceSettings.callTimeout;
    if (!serviceSettings.auditEntryId.isEmpty())
        serviceSettings.auditEntryId.copyTo(&header.AuditEntryId);
}

OpcUa_StatusCode UaDiscoveryPrivate_ChannelConnectionStateChanged(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                                 OpcUa_Channel_Event eEvent, OpcUa_StatusCode uStatus,
                                                                 const OpcUa_Channel_EventArgument*)
{
    return static_cast<UaDiscoveryPrivate*>(pCallbackData)->channelEvent(hChannel, eEvent, uStatus);
}

const char* eventName(OpcUa_Channel_Event event)
{
    switch (event) {
    case OpcUa_Channel_Event_Connected: return "Event_Connected";
    case OpcUa_Channel_Event_Disconnected: return "Event_Disconnected";
    case OpcUa_Channel_Event_Renewed: return "Event_Renewed";
    case OpcUa_Channel_Event_VerifyCertificate: return "Event_VerifyCertificate";
    default: return "Event_Invalid";
    }
}

} // namespace

// ---- the temporary channel

UaDiscoveryInternalHelper::UaDiscoveryInternalHelper() {}

UaDiscoveryInternalHelper::~UaDiscoveryInternalHelper()
{
    Locker lock(m_mutex);
    if (m_connected)
        disconnect();
}

UaStatus UaDiscoveryInternalHelper::connect(const UaString& url, const ClientSecurityInfo& clientSecurityInfo,
                                            OpcUa_UInt32 timeout, const UaString& auditEntryId)
{
    LibT::traceProgramFlow("--> UaDiscovery::connect URL=%s", url.toUtf8());
    if (m_connected) {
        LibT::traceProgramFlow("<-- UaDiscovery::connect [ret=OpcUa_BadInternalError] - Server already connected");
        return OpcUa_BadInternalError;
    }
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Create");
    UaStatus status = OpcUa_Channel_Create(&m_channel, OpcUa_Channel_SerializerType_Binary);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Create [ret=0x%lx]", (unsigned long)status.statusCode());
    const char* profile = nullptr;
    if (status.isGood()) {
        if (url.like("opc.tcp%"))
            profile = OpcUa_TransportProfile_UaTcp;
        else if (url.like("http%"))
            profile = OpcUa_TransportProfile_HttpsBinary;
        else
            status = OpcUa_BadInvalidArgument;
    }
    if (status.isGood()) {
        auto& security = const_cast<ClientSecurityInfo&>(clientSecurityInfo);
        UaString policy(OpcUa_SecurityPolicy_None);
        OpcUa_String policyText;
        OpcUa_String_Initialize(&policyText);
        policy.copyTo(&policyText);
        OpcUa_String audit;
        OpcUa_String_Initialize(&audit);
        auditEntryId.copyTo(&audit);
        OpcUa_Channel_SecurityToken* token = nullptr;
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Connect");
        status = OpcUa_Channel_Connect(m_channel, url.toUtf8(), profile,
                                       UaDiscoveryInternalHelper_ChannelConnectionStateChanged, this,
                                       security.clientCertificate.toOpcUaByteString(), security.clientPrivateKey(),
                                       nullptr, security.certificateStoreConfiguration(), &policyText,
                                       kDiscoveryChannelLifetime, OpcUa_MessageSecurityMode_None, &audit, &token,
                                       timeout);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Connect [ret=0x%lx]", (unsigned long)status.statusCode());
        OpcUa_String_Clear(&policyText);
        OpcUa_String_Clear(&audit);
    }
    if (status.isBad()) {
        if (m_channel != nullptr) {
            LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete");
            OpcUa_Channel_Delete(&m_channel);
            LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");
        }
    } else {
        m_url = url;
        m_connected = true;
    }
    LibT::traceProgramFlow("<-- UaDiscovery::connect [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscoveryInternalHelper::disconnect()
{
    LibT::traceProgramFlow("--> UaDiscovery::disconnect");
    if (!m_connected) {
        LibT::traceProgramFlow("<-- UaDiscovery::disconnect [hr=OpcUa_BadInernalError] - Server not connected");
        return OpcUa_BadInternalError;
    }
    m_connected = false;
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Disconnect");
    const UaStatus status = OpcUa_Channel_Disconnect(m_channel);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Disconnect [ret=0x%lx]", (unsigned long)status.statusCode());
    LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete");
    OpcUa_Channel_Delete(&m_channel);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");
    LibT::traceProgramFlow("<-- UaDiscovery::disconnect [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

void UaDiscoveryInternalHelper::fillRequestHeader(OpcUa_RequestHeader& requestHeader)
{
    requestHeader.Timestamp = OpcUa_DateTime_UtcNow();
    requestHeader.RequestHandle = ++m_requestHandle;
}

// ---- UaDiscovery

UaDiscoveryPrivate::UaDiscoveryPrivate() {}

UaDiscoveryPrivate::~UaDiscoveryPrivate()
{
    std::map<OpcUa_Channel, ChannelRecordPtr> channels;
    {
        Locker lock(m_mutex);
        channels.swap(m_channelsByHandle);
        m_channelsByUrl.clear();
    }
    channels.clear();
}

ChannelRecordPtr UaDiscoveryPrivate::reverseChannel(const UaString& url)
{
    Locker lock(m_mutex);
    if (!m_reverseDiscoveryActive)
        return ChannelRecordPtr();
    auto it = m_channelsByUrl.find(url);
    return it != m_channelsByUrl.end() ? it->second : ChannelRecordPtr();
}

OpcUa_StatusCode UaDiscoveryPrivate::receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                                            const UaString& endpointUrl)
{
    LibT::traceProgramFlow("--> UaDiscoveryPrivate::receivedReverseConnect");
    Locker lock(m_mutex);
    LibT::traceInterfaceCall("CALL OpcUa_Channel_ChangeCallbackInformation");
    OpcUa_StatusCode status =
        OpcUa_Channel_ChangeCallbackInformation(channel, UaDiscoveryPrivate_ChannelConnectionStateChanged, this);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_ChangeCallbackInformation [ret=0x%lx]", (unsigned long)status);
    OpcUa_String policy;
    OpcUa_String_Initialize(&policy);
    m_securityInfo.sSecurityPolicy.copyTo(&policy);
    LibT::traceInterfaceCall("CALL OpcUa_Channel_SetEndpointSecurityParameters");
    status = OpcUa_Channel_SetEndpointSecurityParameters(
        channel, m_securityInfo.clientCertificate.toOpcUaByteString(), m_securityInfo.clientPrivateKey(), nullptr,
        m_securityInfo.certificateStoreConfiguration(), &policy, 3600000, m_securityInfo.messageSecurityMode);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_SetEndpointSecurityParameters [ret=0x%lx]", (unsigned long)status);
    OpcUa_String_Clear(&policy);
    auto record = std::make_shared<ChannelRecord>();
    record->channel = channel;
    record->serverUri = serverUri;
    record->endpointUrl = endpointUrl;
    m_channelsByHandle[channel] = record;
    if (m_channelsByUrl.find(endpointUrl) == m_channelsByUrl.end())
        m_channelsByUrl[endpointUrl] = record;
    else
        record->duplicate = true;
    LibT::traceProgramFlow("<-- UaDiscoveryPrivate::receivedReverseConnect");
    return OpcUa_Good;
}

OpcUa_StatusCode UaDiscoveryPrivate::channelEvent(OpcUa_Channel channel, OpcUa_Channel_Event event,
                                                  OpcUa_StatusCode status)
{
    LibT::traceProgramFlow("--> UaDiscoveryPrivate_ChannelConnectionStateChanged uStatus=0x%lx event=%u",
                           (unsigned long)status, (unsigned)event);
    LibT::traceData("UaDiscoveryPrivate_ChannelConnectionStateChanged with %s", eventName(event));
    if (event != OpcUa_Channel_Event_Connected) {
        LibT::traceProgramFlow("<-- UaDiscoveryPrivate_ChannelConnectionStateChanged");
        return OpcUa_Good;
    }
    // Destroyed after the mutex is released: closing a channel may wait for its callbacks.
    ChannelRecordPtr dropped;
    UaReverseDiscoveryCallback* report = nullptr;
    UaString serverUri;
    UaString endpointUrl;
    bool unknownChannel = false;
    {
        Locker lock(m_mutex);
        auto it = m_channelsByHandle.find(channel);
        if (!UaStatusCode(status).isGood()) {
            if (it != m_channelsByHandle.end()) {
                auto byUrl = m_channelsByUrl.find(it->second->endpointUrl);
                if (byUrl != m_channelsByUrl.end() && byUrl->second == it->second)
                    m_channelsByUrl.erase(byUrl);
                // A failed channel is deleted at once rather than kept until the end.
                dropped = it->second;
                m_channelsByHandle.erase(it);
            } else {
                unknownChannel = true;
            }
        } else if (it != m_channelsByHandle.end()) {
            ChannelRecordPtr record = it->second;
            record->connected = true;
            serverUri = record->serverUri;
            endpointUrl = record->endpointUrl;
            if (!record->duplicate) {
                report = m_pReverseDiscoveryCallback;
            } else {
                auto byUrl = m_channelsByUrl.find(record->endpointUrl);
                if (byUrl != m_channelsByUrl.end()) {
                    // The newer connection replaces the older one, silently
                    // unless the older never opened: then nobody reported the server.
                    dropped = byUrl->second;
                    m_channelsByHandle.erase(dropped->channel);
                    byUrl->second = record;
                    record->duplicate = false;
                    if (!dropped->connected)
                        report = m_pReverseDiscoveryCallback;
                }
            }
        } else {
            unknownChannel = true;
        }
        if (report != nullptr) {
            std::lock_guard<std::mutex> reportLock(m_reportMutex);
            ++m_reportsRunning;
        }
    }
    if (report != nullptr) {
        report->serverFound(serverUri, endpointUrl);
        std::lock_guard<std::mutex> reportLock(m_reportMutex);
        --m_reportsRunning;
        m_reportDone.notify_all();
    }
    dropped.reset();
    // An unknown channel's record was taken out by a newer connection or by stop,
    // whose holder deletes it (waiting for this callback): deleting it here too
    // would free it twice.
    if (unknownChannel)
        LibT::traceProgramFlow("UaDiscoveryPrivate_ChannelConnectionStateChanged - channel already dropped");
    LibT::traceProgramFlow("<-- UaDiscoveryPrivate_ChannelConnectionStateChanged");
    return OpcUa_Good;
}

UaDiscovery::UaDiscovery() : d(new UaDiscoveryPrivate)
{
    LibT::traceCtorDtor("Ctor UaDiscovery");
}

UaDiscovery::~UaDiscovery()
{
    LibT::traceCtorDtor("--> Dtor UaDiscovery");
    bool active = false;
    {
        Locker lock(d->m_mutex);
        active = d->m_reverseDiscoveryActive;
    }
    if (active)
        stopReverseDiscovery();
    delete d;
    LibT::traceCtorDtor("<-- Dtor UaDiscovery");
}

// FindServers and GetEndpoints differ only in the service and its result array:
// both run over a served reverse connection of exactly this URL, else over a
// temporary channel closed again afterwards.
template <typename Element, typename Results, typename Call, typename Clear>
UaStatus UaDiscoveryPrivate::discoveryCall(const char* method, const char* service, ServiceSettings& serviceSettings,
                                           const UaString& discoveryUrl, const ClientSecurityInfo& clientSecurityInfo,
                                           Results& results, Call call, Clear clearElement)
{
    LibT::traceProgramFlow("--> UaDiscovery::%s", method);
    notifySynchronousCall("UaDiscovery", method);
    UaDiscoveryInternalHelper helper;
    results.clear();
    // The reverse connection stays open while the call runs, even when reverse
    // discovery drops it meanwhile.
    const ChannelRecordPtr reverse = reverseChannel(discoveryUrl);
    UaStatus status;
    if (!reverse) {
        status = helper.connect(discoveryUrl, clientSecurityInfo, serviceSettings.callTimeout,
                                serviceSettings.auditEntryId);
        if (!status.isGood()) {
            LibT::traceProgramFlow("<-- UaDiscovery::%s [ret=0x%lx] - connect to server failed", method,
                                   (unsigned long)status.statusCode());
            return status;
        }
    }
    const OpcUa_Channel channel = reverse ? reverse->channel : helper.m_channel;
    OpcUa_RequestHeader requestHeader;
    fillHeader(helper, serviceSettings, requestHeader);
    OpcUa_ResponseHeader responseHeader;
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    OpcUa_String endpointUrl;
    OpcUa_String_Initialize(&endpointUrl);
    helper.m_url.copyTo(&endpointUrl);
    OpcUa_Int32 count = 0;
    Element* elements = nullptr;
    LibT::traceInterfaceCall("CALL OpcUa_ClientApi_%s", service);
    status = call(channel, &requestHeader, &endpointUrl, &responseHeader, &count, &elements);
    LibT::traceInterfaceCall("DONE OpcUa_ClientApi_%s [ret=0x%lx,status=0x%lx]", service,
                             (unsigned long)status.statusCode(), (unsigned long)responseHeader.ServiceResult);
    serviceSettings.returnedTimestamp = UaDateTime();
    if (status.isGood()) {
        status = responseHeader.ServiceResult;
        if (status.isGood()) {
            results.attach(count, elements);
            elements = nullptr;
            count = 0;
            serviceSettings.returnedTimestamp = UaDateTime(responseHeader.Timestamp);
        }
    }
    for (OpcUa_Int32 i = 0; i < count && elements != nullptr; ++i)
        clearElement(&elements[i]);
    OpcUa_Memory_Free(elements);
    OpcUa_String_Clear(&endpointUrl);
    if (!reverse)
        helper.disconnect();
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);
    LibT::traceProgramFlow("<-- UaDiscovery::%s [ret=0x%lx]", method, (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::findServers(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                  const ClientSecurityInfo& clientSecurityInfo, const UaStringArray& localeIds,
                                  const UaStringArray& serverUris, UaApplicationDescriptions& applicationDescriptions)
{
    return d->discoveryCall<OpcUa_ApplicationDescription>(
        "findServers", "FindServers", serviceSettings, discoveryUrl, clientSecurityInfo, applicationDescriptions,
        [&](OpcUa_Channel channel, OpcUa_RequestHeader* requestHeader, OpcUa_String* endpointUrl,
            OpcUa_ResponseHeader* responseHeader, OpcUa_Int32* count, OpcUa_ApplicationDescription** servers) {
            return OpcUa_ClientApi_FindServers(channel, requestHeader, endpointUrl,
                                               static_cast<OpcUa_Int32>(localeIds.length()), localeIds.rawData(),
                                               static_cast<OpcUa_Int32>(serverUris.length()), serverUris.rawData(),
                                               responseHeader, count, servers);
        },
        OpcUa_ApplicationDescription_Clear);
}

UaStatus UaDiscovery::findServers(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                  const ClientSecurityInfo& clientSecurityInfo,
                                  UaApplicationDescriptions& applicationDescriptions)
{
    LibT::traceProgramFlow("--> UaDiscovery::findServers simplified");
    const UaStatus status =
        findServers(serviceSettings, discoveryUrl, clientSecurityInfo, UaStringArray(), UaStringArray(),
                    applicationDescriptions);
    LibT::traceProgramFlow("<-- UaDiscovery::findServers [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::findServers(const UaString& discoveryUrl, UaApplicationDescriptions& applicationDescriptions)
{
    LibT::traceProgramFlow("--> UaDiscovery::findServers minimal");
    ServiceSettings serviceSettings;
    ClientSecurityInfo clientSecurityInfo;
    const UaStatus status = findServers(serviceSettings, discoveryUrl, clientSecurityInfo, applicationDescriptions);
    LibT::traceProgramFlow("<-- UaDiscovery::findServers [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::getEndpoints(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                   const ClientSecurityInfo& clientSecurityInfo, const UaStringArray& localeIds,
                                   const UaStringArray& profileUris, UaEndpointDescriptions& endpointDescriptions)
{
    return d->discoveryCall<OpcUa_EndpointDescription>(
        "getEndpoints", "GetEndpoints", serviceSettings, discoveryUrl, clientSecurityInfo, endpointDescriptions,
        [&](OpcUa_Channel channel, OpcUa_RequestHeader* requestHeader, OpcUa_String* endpointUrl,
            OpcUa_ResponseHeader* responseHeader, OpcUa_Int32* count, OpcUa_EndpointDescription** endpoints) {
            return OpcUa_ClientApi_GetEndpoints(channel, requestHeader, endpointUrl,
                                                static_cast<OpcUa_Int32>(localeIds.length()), localeIds.rawData(),
                                                static_cast<OpcUa_Int32>(profileUris.length()), profileUris.rawData(),
                                                responseHeader, count, endpoints);
        },
        OpcUa_EndpointDescription_Clear);
}

UaStatus UaDiscovery::getEndpoints(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                   const ClientSecurityInfo& clientSecurityInfo,
                                   UaEndpointDescriptions& endpointDescriptions)
{
    LibT::traceProgramFlow("--> UaDiscovery::getEndpoints simplified");
    const UaStatus status = getEndpoints(serviceSettings, discoveryUrl, clientSecurityInfo, UaStringArray(),
                                         UaStringArray(), endpointDescriptions);
    LibT::traceProgramFlow("<-- UaDiscovery::getEndpoints [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::getEndpoints(const UaString& discoveryUrl, UaEndpointDescriptions& endpointDescriptions)
{
    LibT::traceProgramFlow("--> UaDiscovery::getEndpoints simplified");
    ServiceSettings serviceSettings;
    ClientSecurityInfo clientSecurityInfo;
    const UaStatus status = getEndpoints(serviceSettings, discoveryUrl, clientSecurityInfo, endpointDescriptions);
    LibT::traceProgramFlow("<-- UaDiscovery::getEndpoints [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::findServersOnNetwork(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                           const ClientSecurityInfo& clientSecurityInfo,
                                           OpcUa_UInt32 startingRecordId,
                                           const UaStringArray& serverCapabilityFilter,
                                           OpcUa_UInt32 maxRecordsToReturn, UaDateTime& lastCounterResetTime,
                                           UaServerOnNetworks& servers)
{
    LibT::traceProgramFlow("--> UaDiscovery::findServersOnNetwork");
    notifySynchronousCall("UaDiscovery", "findServersOnNetwork");
    UaDiscoveryInternalHelper helper;
    servers.clear();
    UaStatus status = helper.connect(discoveryUrl, clientSecurityInfo, serviceSettings.callTimeout,
                                     serviceSettings.auditEntryId);
    if (!status.isGood()) {
        LibT::traceProgramFlow("<-- UaDiscovery::findServersOnNetwork [ret=0x%lx] - connect to server failed",
                               (unsigned long)status.statusCode());
        return status;
    }
    OpcUa_RequestHeader requestHeader;
    fillHeader(helper, serviceSettings, requestHeader);
    OpcUa_ResponseHeader responseHeader;
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    OpcUa_DateTime resetTime;
    resetTime.dwLowDateTime = 0;
    resetTime.dwHighDateTime = 0;
    OpcUa_Int32 count = 0;
    OpcUa_ServerOnNetwork* found = nullptr;
    LibT::traceInterfaceCall("CALL OpcUa_ClientApi_FindServersOnNetwork");
    status = OpcUa_ClientApi_FindServersOnNetwork(
        helper.m_channel, &requestHeader, startingRecordId, maxRecordsToReturn,
        static_cast<OpcUa_Int32>(serverCapabilityFilter.length()), serverCapabilityFilter.rawData(), &responseHeader,
        &resetTime, &count, &found);
    LibT::traceInterfaceCall("DONE OpcUa_ClientApi_FindServersOnNetwork [ret=0x%lx,status=0x%lx]",
                             (unsigned long)status.statusCode(), (unsigned long)responseHeader.ServiceResult);
    serviceSettings.returnedTimestamp = UaDateTime();
    if (status.isGood()) {
        status = responseHeader.ServiceResult;
        if (status.isGood()) {
            servers.attach(count, found);
            found = nullptr;
            count = 0;
            lastCounterResetTime = UaDateTime(resetTime);
            serviceSettings.returnedTimestamp = UaDateTime(responseHeader.Timestamp);
        }
    }
    for (OpcUa_Int32 i = 0; i < count && found != nullptr; ++i)
        OpcUa_ServerOnNetwork_Clear(&found[i]);
    OpcUa_Memory_Free(found);
    helper.disconnect();
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);
    LibT::traceProgramFlow("<-- UaDiscovery::findServersOnNetwork [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::findServersOnNetwork(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                           const ClientSecurityInfo& clientSecurityInfo,
                                           OpcUa_UInt32 startingRecordId, UaDateTime& lastCounterResetTime,
                                           UaServerOnNetworks& servers)
{
    LibT::traceProgramFlow("--> UaDiscovery::findServersOnNetwork");
    const UaStatus status = findServersOnNetwork(serviceSettings, discoveryUrl, clientSecurityInfo,
                                                 startingRecordId, UaStringArray(), 0, lastCounterResetTime, servers);
    LibT::traceProgramFlow("<-- UaDiscovery::findServersOnNetwork [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

// ---- reverse discovery

UaStatus UaDiscovery::startReverseDiscovery(const UaString& clientUrl, UaReverseDiscoveryCallback* callback)
{
    LibT::traceProgramFlow("--> UaDiscovery::startReverseDiscovery");
    // Made before the mutex is taken: the registry's lock never nests inside ours.
    UaReverseConnect* reverseConnect = new UaReverseConnect(clientUrl);
    bool alreadyActive = false;
    {
        Locker lock(d->m_mutex);
        alreadyActive = d->m_reverseDiscoveryActive;
        if (!alreadyActive) {
            d->m_reverseDiscoveryActive = true;
            d->m_reverseDiscoveryUrl = clientUrl;
            d->m_pReverseConnect = reverseConnect;
            d->m_pReverseDiscoveryCallback = callback;
        }
    }
    if (alreadyActive) {
        delete reverseConnect;
        LibT::traceProgramFlow("<-- UaDiscovery::startReverseDiscovery [ret=OpcUa_BadInvalidState] - already active");
        return OpcUa_BadInvalidState;
    }
    const UaStatus status = reverseConnect->connectDiscovery(d);
    LibT::traceProgramFlow("<-- UaDiscovery::startReverseDiscovery [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::stopReverseDiscovery()
{
    LibT::traceProgramFlow("--> UaDiscovery::stopReverseDiscovery");
    std::map<OpcUa_Channel, ChannelRecordPtr> channels;
    UaReverseConnect* reverseConnect = nullptr;
    {
        Locker lock(d->m_mutex);
        if (!d->m_reverseDiscoveryActive) {
            LibT::traceProgramFlow("<-- UaDiscovery::stopReverseDiscovery [ret=OpcUa_BadInvalidState] - not active");
            return OpcUa_BadInvalidState;
        }
        channels.swap(d->m_channelsByHandle);
        d->m_channelsByUrl.clear();
        reverseConnect = d->m_pReverseConnect;
        d->m_pReverseConnect = nullptr;
        d->m_reverseDiscoveryActive = false;
        d->m_reverseDiscoveryUrl = UaString("");
        d->m_pReverseDiscoveryCallback = nullptr;
    }
    reverseConnect->disconnectDiscovery(d);
    delete reverseConnect;
    // Closed without the mutex: their callbacks may be waiting for it.
    channels.clear();
    // A report that took the callback before it was cleared ends before we return.
    {
        std::unique_lock<std::mutex> reportLock(d->m_reportMutex);
        d->m_reportDone.wait(reportLock, [this] { return d->m_reportsRunning == 0; });
    }
    LibT::traceProgramFlow("<-- UaDiscovery::stopReverseDiscovery [ret=0x%lx]", (unsigned long)OpcUa_Good);
    return OpcUa_Good;
}

UaString UaDiscovery::reverseDiscoveryUrl() const
{
    Locker lock(d->m_mutex);
    return d->m_reverseDiscoveryUrl;
}

// ---- directory queries

UaStatus UaDiscovery::queryDirectory(ServiceSettings& serviceSettings, UaSession* session,
                                     OpcUa_UInt32 startingRecordId, OpcUa_UInt32 maxRecordsToReturn,
                                     const UaString& applicationName, const UaString& applicationUri,
                                     const UaString& productUri, const UaStringArray& serverCapabilities,
                                     UaDateTime& lastCounterResetTime, UaServerOnNetworks& servers)
{
    LibT::traceProgramFlow("--> UaDiscovery::queryDirectory");
    if (session == nullptr) {
        LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory [hr=OpcUa_BadInvalidArgument] - Session pointer is NULL");
        return OpcUa_BadInvalidArgument;
    }
    if (session->serverStatus() != UaClient::Connected) {
        LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory [hr=OpcUa_BadConnectionClosed] - Server not connected");
        return OpcUa_BadConnectionClosed;
    }
    // Without the directory's namespace the ids would name nodes of namespace 0.
    const UaStringArray namespaces = session->getNamespaceTable();
    OpcUa_Int32 gdsIndex = -1;
    for (OpcUa_UInt32 i = 0; i < namespaces.length(); ++i) {
        if (UaString(&namespaces[i]) == UaString(kGdsNamespace)) {
            gdsIndex = static_cast<OpcUa_Int32>(i);
            break;
        }
    }
    if (gdsIndex < 0 || gdsIndex > 0xFFFF) {
        LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory [ret=OpcUa_BadNotFound] - no directory namespace");
        return OpcUa_BadNotFound;
    }
    MethodCallRequest request;
    request.objectId = UaNodeId(kDirectoryObject, static_cast<OpcUa_UInt16>(gdsIndex));
    request.methodId = UaNodeId(kQueryServersMethod, static_cast<OpcUa_UInt16>(gdsIndex));
    request.inputArguments.create(6);
    UaVariant argument;
    argument.setUInt32(startingRecordId);
    argument.copyTo(&request.inputArguments[0]);
    argument.setUInt32(maxRecordsToReturn);
    argument.copyTo(&request.inputArguments[1]);
    argument.setString(applicationName);
    argument.copyTo(&request.inputArguments[2]);
    argument.setString(applicationUri);
    argument.copyTo(&request.inputArguments[3]);
    argument.setString(productUri);
    argument.copyTo(&request.inputArguments[4]);
    argument.setStringArray(serverCapabilities);
    argument.copyTo(&request.inputArguments[5]);

    MethodCallResult result;
    UaStatus status = session->call(serviceSettings, request, result);
    if (status.isGood()) {
        if (result.outputArguments.length() == 2) {
            UaDateTime resetTime;
            status = UaVariant(result.outputArguments[0]).toDateTime(resetTime);
            if (status.isGood()) {
                lastCounterResetTime = resetTime;
                status = servers.setFromVariant(result.outputArguments[1], true);
            }
        } else {
            LibT::traceError("Error: UaDiscovery::queryDirectory - number of call output arguments does not match "
                             "method definition");
            status = OpcUa_BadStructureMissing;
        }
    }
    LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::queryDirectory(ServiceSettings& serviceSettings, UaSession* session,
                                     OpcUa_UInt32 startingRecordId, UaDateTime& lastCounterResetTime,
                                     UaServerOnNetworks& servers)
{
    LibT::traceProgramFlow("--> UaDiscovery::queryDirectory without filter");
    const UaStatus status = queryDirectory(serviceSettings, session, startingRecordId, 0, UaString(), UaString(),
                                           UaString(), UaStringArray(), lastCounterResetTime, servers);
    LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory without filter [ret=0x%lx]",
                           (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::queryDirectory(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                     const SessionConnectInfo& sessionConnectInfo,
                                     const SessionSecurityInfo& sessionSecurityInfo, OpcUa_UInt32 startingRecordId,
                                     OpcUa_UInt32 maxRecordsToReturn, const UaString& applicationName,
                                     const UaString& applicationUri, const UaString& productUri,
                                     const UaStringArray& serverCapabilities, UaDateTime& lastCounterResetTime,
                                     UaServerOnNetworks& servers)
{
    LibT::traceProgramFlow("--> UaDiscovery::queryDirectory with connect info");
    // The helper ignores status changes and keeps the default answers to connect
    // errors and certificate checks. It outlives the session, whose destructor
    // still reports Disconnected to it.
    UaDiscoveryInternalHelper callback;
    UaStatus status;
    {
        UaSession session;
        SessionConnectInfo connectInfo(sessionConnectInfo);
        SessionSecurityInfo securityInfo(sessionSecurityInfo);
        status = session.connect(discoveryUrl, connectInfo, securityInfo, &callback);
        if (status.isGood())
            status = queryDirectory(serviceSettings, &session, startingRecordId, maxRecordsToReturn, applicationName,
                                    applicationUri, productUri, serverCapabilities, lastCounterResetTime, servers);
    }
    LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory with connect info [ret=0x%lx]",
                           (unsigned long)status.statusCode());
    return status;
}

UaStatus UaDiscovery::queryDirectory(ServiceSettings& serviceSettings, const UaString& discoveryUrl,
                                     OpcUa_UInt32 startingRecordId, UaDateTime& lastCounterResetTime,
                                     UaServerOnNetworks& servers)
{
    LibT::traceProgramFlow("--> UaDiscovery::queryDirectory with URL and without filter");
    const SessionConnectInfo connectInfo;
    const SessionSecurityInfo securityInfo;
    const UaStatus status = queryDirectory(serviceSettings, discoveryUrl, connectInfo, securityInfo, startingRecordId, 0,
                                           UaString(), UaString(), UaString(), UaStringArray(), lastCounterResetTime,
                                           servers);
    LibT::traceProgramFlow("<-- UaDiscovery::queryDirectory with URL and without filter [ret=0x%lx]",
                           (unsigned long)status.statusCode());
    return status;
}

} // namespace UaClientSdk
