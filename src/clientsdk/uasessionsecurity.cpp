// The secure channel of a session, its connection-state callback and the
// session's answer to server certificate problems.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>

#include "uasession_p.h"

namespace UaClientSdk {

namespace {

const char* const kTcpProfile = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";
const char* const kHttpsProfile = "http://opcfoundation.org/UA-Profile/Transport/https-uabinary";

} // namespace

void UaSessionPrivate::setSecurityInfo(const SessionSecurityInfo& securityInfo)
{
    UaMutexGuard guard(&m_mutex);
    m_endpoint.setSecurityInfo(securityInfo);
}

UaStatus UaSessionPrivate::connectChannel()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::connectChannel");
    UaMutexGuard guard(&m_mutex);
    UaStatus result;
    if (!m_calls.channelDisconnected) {
        result = OpcUa_BadInvalidState;
        LibT::traceError("UaSessionPrivate::connectChannel: Channel still in use hChannel = 0x%p", m_calls.hChannel);
        LibT::traceProgramFlow("<-- UaSessionPrivate::connectChannel [ret=0x%lx]",
                               static_cast<unsigned long>(result.statusCode()));
        return result;
    }

    UaStringArray candidates;
    candidates.create(m_endpoint.alternativeEndpointUrls.length() + 1);
    m_endpoint.endpointUrl.copyTo(&candidates[0]);
    for (OpcUa_UInt32 i = 0; i < m_endpoint.alternativeEndpointUrls.length(); ++i)
        OpcUa_String_CopyTo(&m_endpoint.alternativeEndpointUrls[i], &candidates[i + 1]);

    for (OpcUa_UInt32 i = 0; i < candidates.length(); ++i) {
        const UaString url(&candidates[i]);
        const char* profile = nullptr;
        OpcUa_CertificateStoreConfiguration* store = nullptr;
        // Case-sensitive on purpose: the transports know their schemes only in lower case.
        if (url.like("opc.tcp%")) {
            profile = kTcpProfile;
            store = m_endpoint.securityInfo.certificateStoreConfiguration();
        } else if (url.like("http%")) {
            profile = kHttpsProfile;
            store = m_endpoint.securityInfo.httpsStoreConfiguration();
        }
        if (profile == nullptr) {
            result = OpcUa_BadInvalidArgument;
            continue;
        }
        const OpcUa_Channel channel = m_calls.hChannel;
        UaByteString clientCertificate = m_endpoint.securityInfo.clientCertificate;
        UaByteString serverCertificate = m_endpoint.securityInfo.serverCertificate;
        OpcUa_Key* clientKey = m_endpoint.securityInfo.clientPrivateKey();
        OpcUa_String policy;
        OpcUa_String_Initialize(&policy);
        m_endpoint.securityInfo.sSecurityPolicy.copyTo(&policy);
        OpcUa_String auditEntryId;
        OpcUa_String_Initialize(&auditEntryId);
        m_settings.auditEntryId.copyTo(&auditEntryId);
        const OpcUa_UInt32 lifetime = m_settings.secureChannelLifetime;
        const OpcUa_MessageSecurityMode mode = m_endpoint.securityInfo.messageSecurityMode;
        const OpcUa_UInt32 timeout = m_settings.connectTimeout;
        OpcUa_Channel_SecurityToken* token = nullptr;

        guard.unlock();
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Connect");
        const OpcUa_StatusCode ret = OpcUa_Channel_Connect(
            channel, url.toUtf8(), profile, UaSession_ChannelConnectionStateChanged, this,
            clientCertificate.toOpcUaByteString(), clientKey, serverCertificate.toOpcUaByteString(), store, &policy,
            lifetime, mode, &auditEntryId, &token, timeout);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Connect [ret=0x%lx]", static_cast<unsigned long>(ret));
        guard.relock(&m_mutex);
        OpcUa_String_Clear(&policy);
        OpcUa_String_Clear(&auditEntryId);
        result = ret;
        if (result.isGood()) {
            if (token != nullptr && token->eTokenType == 1 && token->pToken != nullptr)
                m_settings.secureChannelLifetime =
                    static_cast<OpcUa_ChannelSecurityToken*>(token->pToken)->RevisedLifetime;
            m_calls.channelConnected = true;
            m_calls.channelDisconnected = false;
            m_endpoint.urlInUse = url;
            break;
        }
    }

    UaSessionCallback* callback = m_status.callback;
    const OpcUa_UInt32 clientConnectionId = m_settings.clientConnectionId;
    guard.unlock();
    if (result.isBad() && callback != nullptr)
        callback->connectError(clientConnectionId, UaClient::OpenSecureChannel, result, false);
    LibT::traceProgramFlow("<-- UaSessionPrivate::connectChannel [ret=0x%lx]",
                           static_cast<unsigned long>(result.statusCode()));
    return result;
}

OpcUa_StatusCode UaSession_ChannelConnectionStateChanged(OpcUa_Channel, OpcUa_Void* pCallbackData,
                                                         OpcUa_Channel_Event eEvent, OpcUa_StatusCode uStatus,
                                                         const OpcUa_Channel_EventArgument* pArgument)
{
    LibT::traceProgramFlow("--> UaSession_ChannelConnectionStateChanged uStatus=0x%lx event=%u",
                           static_cast<unsigned long>(uStatus), static_cast<unsigned>(eEvent));
    auto* d = static_cast<UaSessionPrivate*>(pCallbackData);
    if (d == nullptr || eEvent < OpcUa_Channel_Event_Connected || eEvent > OpcUa_Channel_Event_VerifyCertificate)
        return OpcUa_Good;
    OpcUa_StatusCode answer = OpcUa_Good;
    switch (eEvent) {
    case OpcUa_Channel_Event_Disconnected: {
        LibT::traceInfo("UaSession_ChannelConnectionStateChanged to Disconnected");
        UaMutexGuard guard(&d->mutex());
        d->calls().channelConnected = false;
        d->calls().channelDisconnected = true;
        if (d->endpoint().reverseConnectState != 0)
            d->endpoint().reverseConnectState = 1;
        // The application hears of the loss now, not at the watchdog's next turn.
        d->monitor().checkNow = true;
        d->wakeMonitor();
        break;
    }
    case OpcUa_Channel_Event_VerifyCertificate: {
        UaSessionCallback* callback = nullptr;
        OpcUa_UInt32 clientConnectionId = 0;
        OpcUa_UInt32 sessionNumber = 0;
        {
            UaMutexGuard guard(&d->mutex());
            callback = d->status().callback;
            clientConnectionId = d->settings().clientConnectionId;
            sessionNumber = d->status().sessionNumber;
        }
        if (OpcUa_IsBad(uStatus) && callback != nullptr) {
            LibT::traceInterfaceCall("CALL SessionCallback::sslCertificateValidationFailed [Status=0x%08x, Session=%u]",
                                     static_cast<unsigned>(uStatus), sessionNumber);
            UaByteString certificate;
            if (pArgument != nullptr && pArgument->pCertificate != nullptr)
                certificate = *pArgument->pCertificate;
            const bool accept = callback->sslCertificateValidationFailed(clientConnectionId, uStatus, certificate);
            LibT::traceInterfaceCall("DONE SessionCallback::sslCertificateValidationFailed");
            if (accept)
                answer = OpcUa_BadContinue;
        }
        break;
    }
    default: { // connected or renewed
        if (eEvent == OpcUa_Channel_Event_Connected)
            d->reverseChannelConnected(uStatus);
        const OpcUa_Channel_SecurityToken* token = pArgument != nullptr ? pArgument->pSecurityToken : nullptr;
        if (OpcUa_IsGood(uStatus) && token != nullptr && token->eTokenType == 1 && token->pToken != nullptr) {
            UaMutexGuard guard(&d->mutex());
            d->settings().secureChannelLifetime =
                static_cast<const OpcUa_ChannelSecurityToken*>(token->pToken)->RevisedLifetime;
        }
        break;
    }
    }
    LibT::traceProgramFlow("<-- UaSession_ChannelConnectionStateChanged");
    return answer;
}

bool UaSession::verificationError(SessionSecurityInfo* securityInfo, OpcUa_Void* pvVerifyContext,
                                  const UaByteString& certificate, OpcUa_StatusCode uVerifyStatus, OpcUa_Int32 depth)
{
    return onVerificationError(securityInfo, pvVerifyContext, certificate, uVerifyStatus, depth);
}

bool UaSession::onVerificationError(SessionSecurityInfo* securityInfo, OpcUa_Void*, const UaByteString&,
                                    OpcUa_StatusCode uVerifyStatus, OpcUa_Int32)
{
    if (!OpcUa_IsBad(uVerifyStatus))
        return false;
    LibT::traceError("Server certificate validation failed with error '%s'",
                     UaStatus(uVerifyStatus).toString().toUtf8());
    struct Switch
    {
        OpcUa_StatusCode code;
        bool SessionSecurityInfo::*flag;
        const char* name;
    };
    static const Switch kSwitches[] = {
        {OpcUa_BadCertificateTimeInvalid, &SessionSecurityInfo::DisableErrorCertificateTimeInvalid,
         "BadCertificateTimeInvalid"},
        {OpcUa_BadCertificateIssuerTimeInvalid, &SessionSecurityInfo::DisableErrorCertificateIssuerTimeInvalid,
         "BadCertificateIssuerTimeInvalid"},
        {OpcUa_BadCertificateRevocationUnknown, &SessionSecurityInfo::DisableErrorCertificateRevocationUnknown,
         "BadCertificateRevocationUnknown"},
        {OpcUa_BadCertificateIssuerRevocationUnknown,
         &SessionSecurityInfo::DisableErrorCertificateIssuerRevocationUnknown,
         "BadCertificateIssuerRevocationUnknown"},
    };
    for (const Switch& s : kSwitches) {
        if ((uVerifyStatus & 0xFFFF0000u) == s.code && securityInfo != nullptr && securityInfo->*(s.flag)) {
            LibT::traceInfo("Server certificate validation error %s overridden by configuration", s.name);
            return true;
        }
    }
    UaSessionCallback* callback = nullptr;
    OpcUa_UInt32 clientConnectionId = 0;
    {
        UaMutexGuard guard(&d->mutex());
        callback = d->status().callback;
        clientConnectionId = d->settings().clientConnectionId;
    }
    if (callback == nullptr)
        return false;
    LibT::traceInterfaceCall("CALL SessionCallback::connectError");
    const bool accept =
        callback->connectError(clientConnectionId, UaClient::CertificateValidation, UaStatus(uVerifyStatus), true);
    LibT::traceInterfaceCall("DONE SessionCallback::connectError");
    if (accept)
        LibT::traceInfo("Server certificate validation error overridden by application");
    return accept;
}

} // namespace UaClientSdk
