/* Client channels: the opc.tcp transport with UA Secure Conversation. */
#ifndef UASTACK_OPCUA_CHANNEL_H_
#define UASTACK_OPCUA_CHANNEL_H_

#include <uastack/opcua_encodeable.h>
#include <opcua_types.h>

OPCUA_BEGIN_EXTERN_C

typedef OpcUa_Void* OpcUa_Channel;

typedef enum _OpcUa_Channel_SerializerType {
    OpcUa_Channel_SerializerType_Binary = 1
} OpcUa_Channel_SerializerType;

typedef enum _OpcUa_Channel_Event {
    OpcUa_Channel_Event_Invalid = 0,
    OpcUa_Channel_Event_Connected = 1,
    OpcUa_Channel_Event_Disconnected = 2,
    OpcUa_Channel_Event_Renewed = 3,
    OpcUa_Channel_Event_VerifyCertificate = 4
} OpcUa_Channel_Event;

/* eTokenType 1: pToken is an OpcUa_ChannelSecurityToken*. */
typedef struct _OpcUa_Channel_SecurityToken {
    OpcUa_UInt32 eTokenType;
    OpcUa_Void* pToken;
} OpcUa_Channel_SecurityToken;

#ifndef OPCUA_KEY_DEFINED
#define OPCUA_KEY_DEFINED
/* Type 5: an RSA private key as PKCS#1 DER. */
typedef struct _OpcUa_Key {
    OpcUa_UInt32 Type;
    OpcUa_ByteString Key;
} OpcUa_Key;
OpcUa_Void OpcUa_Key_Initialize(OpcUa_Key* key);
OpcUa_Void OpcUa_Key_Clear(OpcUa_Key* key);
#endif

/* Settings of a TLS transport's certificate store; unused by opc.tcp. */
typedef struct _OpcUa_CertificateStoreConfiguration OpcUa_CertificateStoreConfiguration;

#define OpcUa_TransportProfile_UaTcp "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary"
#define OpcUa_TransportProfile_HttpsBinary "http://opcfoundation.org/UA-Profile/Transport/https-uabinary"
#define OpcUa_SecurityPolicy_None "http://opcfoundation.org/UA/SecurityPolicy#None"

/* What a connection-state event carries, valid during the callback. Connected with
 * Good and Renewed: pSecurityToken, the record of type 1 with the channel's token.
 * VerifyCertificate: pCertificate, the DER certificate in question. Everything else
 * is NULL. Typed, so that a producer and a consumer cannot disagree on what it is. */
typedef struct _OpcUa_Channel_EventArgument {
    const OpcUa_Channel_SecurityToken* pSecurityToken;
    const OpcUa_ByteString* pCertificate;
} OpcUa_Channel_EventArgument;

/* Runs on the channel's dispatcher thread; pArgument is never NULL. */
typedef OpcUa_StatusCode (*OpcUa_Channel_PfnConnectionStateChanged)(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                                   OpcUa_Channel_Event eEvent, OpcUa_StatusCode uStatus,
                                                                   const OpcUa_Channel_EventArgument* pArgument);

/* Completion of a Begin call, on the dispatcher thread. response and responseType are
 * NULL with a Bad status on time-out, disconnect or loss; the callback owns response
 * (OpcUa_EncodeableObject_Delete). */
typedef OpcUa_StatusCode (*OpcUa_Channel_PfnRequestComplete)(OpcUa_Channel hChannel, OpcUa_Void* pResponse,
                                                            OpcUa_EncodeableType* pResponseType,
                                                            OpcUa_Void* pCallbackData, OpcUa_StatusCode uStatus);

/* Starts the channel's receive and dispatcher threads. Other serializers: BadNotSupported. */
OpcUa_StatusCode OpcUa_Channel_Create(OpcUa_Channel* phChannel, OpcUa_Channel_SerializerType eSerializerType);

/* Synchronous: Good means open and usable. networkTimeout (ms, 0 = 10000) bounds all
 * steps. *ppSecurityToken (NULL allowed) is channel-owned until the next Connect,
 * Disconnect or Delete. A failure leaves the channel Disconnected and raises no event. */
OpcUa_StatusCode OpcUa_Channel_Connect(OpcUa_Channel hChannel, const OpcUa_CharA* sUrl,
                                       const OpcUa_CharA* sTransportProfileUri,
                                       OpcUa_Channel_PfnConnectionStateChanged pfCallback, OpcUa_Void* pCallbackData,
                                       const OpcUa_ByteString* pClientCertificate, const OpcUa_Key* pClientPrivateKey,
                                       const OpcUa_ByteString* pServerCertificate,
                                       OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                       const OpcUa_String* pSecurityPolicyUri, OpcUa_UInt32 nRequestedLifetime,
                                       OpcUa_MessageSecurityMode eMessageSecurityMode,
                                       const OpcUa_String* pAuditEntryId,
                                       OpcUa_Channel_SecurityToken** ppSecurityToken, OpcUa_UInt32 nNetworkTimeout);

/* Fails every outstanding request with BadDisconnect, closes the connection, raises no
 * event. BadInvalidState when there was nothing to disconnect. */
OpcUa_StatusCode OpcUa_Channel_Disconnect(OpcUa_Channel hChannel);

/* Disconnects, delivers what is queued, ends the threads and frees; *phChannel = NULL.
 * No callback of the channel runs afterwards. From one of the channel's own callbacks
 * it returns at once and the channel goes after that callback and the queued ones. */
OpcUa_StatusCode OpcUa_Channel_Delete(OpcUa_Channel* phChannel);

/* Copies the NULL-terminated list (always, whatever bCopy says). */
OpcUa_StatusCode OpcUa_Channel_SetNamespaceUris(OpcUa_Channel hChannel, OpcUa_CharA** psNamespaceUris,
                                                OpcUa_Boolean bCopy);

/* Reverse connect. Runs on the dispatcher thread while the channel is Accepting; the
 * strings are valid during the call. BadContinue takes the connection, any other
 * answer refuses it (event 2 with that status). */
typedef OpcUa_StatusCode (*OpcUa_Channel_PfnReverseHello)(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                         const OpcUa_String* pServerUri,
                                                         const OpcUa_String* pEndpointUrl);

/* Arms a Created or Disconnected channel on the listening socket of sClientUrl and
 * returns at once. Within nTimeout ms (0 = 10000) a server must connect and send its
 * ReverseHello, else event 2 (BadTimeout). A taken connection opens like Connect and
 * ends in event 1 with the token or the failure. Bind failures: BadCommunicationError. */
OpcUa_StatusCode OpcUa_Channel_BeginAccept(OpcUa_Channel hChannel, const OpcUa_CharA* sClientUrl,
                                           const OpcUa_CharA* sTransportProfileUri,
                                           const OpcUa_ByteString* pClientCertificate,
                                           const OpcUa_Key* pClientPrivateKey,
                                           const OpcUa_ByteString* pServerCertificate,
                                           OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                           const OpcUa_String* pSecurityPolicyUri,
                                           OpcUa_MessageSecurityMode eMessageSecurityMode,
                                           OpcUa_UInt32 nRequestedLifetime, const OpcUa_String* pAuditEntryId,
                                           OpcUa_UInt32 nTimeout, OpcUa_Channel_PfnReverseHello pfReverseHello,
                                           OpcUa_Channel_PfnConnectionStateChanged pfCallback,
                                           OpcUa_Void* pCallbackData);

/* Both copy their arguments and never call back; BadInvalidState on a connected channel. */
OpcUa_StatusCode OpcUa_Channel_ChangeCallbackInformation(OpcUa_Channel hChannel,
                                                         OpcUa_Channel_PfnConnectionStateChanged pfCallback,
                                                         OpcUa_Void* pCallbackData);
OpcUa_StatusCode OpcUa_Channel_SetEndpointSecurityParameters(OpcUa_Channel hChannel,
                                                             const OpcUa_ByteString* pClientCertificate,
                                                             const OpcUa_Key* pClientPrivateKey,
                                                             const OpcUa_ByteString* pServerCertificate,
                                                             OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                                             const OpcUa_String* pSecurityPolicyUri,
                                                             OpcUa_UInt32 nRequestedLifetime,
                                                             OpcUa_MessageSecurityMode eMessageSecurityMode);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_CHANNEL_H_ */
