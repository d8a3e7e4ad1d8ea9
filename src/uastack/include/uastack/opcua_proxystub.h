/* Start and stop of the platform layer and the proxy/stub, and its configuration.
 *
 * Order: OpcUa_P_Initialize, OpcUa_ProxyStub_Initialize, use,
 * OpcUa_ProxyStub_Clear, OpcUa_P_Clean. Types, memory, text, time, threads and
 * trace work at any time; channels, crypto and PKI only between the two
 * initialisations and the two clean-ups. */
#ifndef UASTACK_OPCUA_PROXYSTUB_H_
#define UASTACK_OPCUA_PROXYSTUB_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

/* Every Int32 of 0 or below means the layer's default for that limit. The
 * thread-pool and listener settings are kept but unused: the layer has no
 * server side. */
typedef struct _OpcUa_ProxyStubConfiguration
{
    OpcUa_Boolean bTraceEnabled;
    OpcUa_UInt32  uTraceLevel;
    OpcUa_Int32   iSerializer_MaxAlloc;
    OpcUa_Int32   iSerializer_MaxStringLength;
    OpcUa_Int32   iSerializer_MaxByteStringLength;
    OpcUa_Int32   iSerializer_MaxArrayLength;
    OpcUa_Int32   iSerializer_MaxMessageSize;
    OpcUa_Boolean bThreadPool_Enabled;
    OpcUa_Int32   iThreadPool_MinThreads;
    OpcUa_Int32   iThreadPool_MaxThreads;
    OpcUa_Int32   iThreadPool_MaxJobs;
    OpcUa_Boolean bThreadPool_BlockOnAdd;
    OpcUa_UInt32  uThreadPool_Timeout;
    OpcUa_Int32   iSecureConnection_MinRevisedSecureChannelLifetime;
    OpcUa_Int32   iSecureConnection_MaxRevisedSecureChannelLifetime;
    OpcUa_Boolean bTcpListener_ClientThreadsEnabled;
    OpcUa_Int32   iTcpListener_DefaultChunkSize;
    OpcUa_Int32   iTcpConnection_DefaultChunkSize;
    OpcUa_Int32   iTcpTransport_MaxMessageLength;
    OpcUa_Int32   iTcpTransport_MaxChunkCount;
} OpcUa_ProxyStubConfiguration;

/* Initialises OpenSSL; signal handlers stay as they are. A second call without
 * OpcUa_P_Clean is OpcUa_BadInvalidState. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_P_Initialize(void);

/* OpcUa_BadInvalidState when not initialised or while the proxy/stub is. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_P_Clean(void);

/* "version\source timestamp\build timestamp\vendor name\vendor info\compiler" */
OPCUA_EXPORT const OpcUa_CharA* OpcUa_P_GetVersion(void);

/* Backslash-separated key=value list of the platform layer. */
OPCUA_EXPORT const OpcUa_CharA* OpcUa_P_GetConfigString(void);

/* Trace off with mask 0x30, every Int32 -1, thread pool enabled and blocking,
 * pool time-out 0xFFFFFFFF, listener threads off. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_ProxyStub_InitConfiguration(OpcUa_ProxyStubConfiguration* pConfiguration);

/* Takes the configuration (trace state, mask and effective limits). Needs
 * OpcUa_P_Initialize first; a second call without Clear is OpcUa_BadInvalidState. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_ProxyStub_Initialize(const OpcUa_ProxyStubConfiguration* pConfiguration);

/* Replaces the configuration; channels connected and message contexts
 * initialised afterwards use it, connected channels keep what they negotiated. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_ProxyStub_ReInitialize(const OpcUa_ProxyStubConfiguration* pConfiguration);

/* OpcUa_BadInvalidState when not initialised or while channels exist. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_ProxyStub_Clear(void);

/* Same six-part form as OpcUa_P_GetVersion. */
OPCUA_EXPORT const OpcUa_CharA* OpcUa_ProxyStub_GetVersion(void);

/* Backslash-separated key=value list: transport, policies, features and the
 * effective limits. Valid until the next Initialize or ReInitialize. */
OPCUA_EXPORT const OpcUa_CharA* OpcUa_ProxyStub_GetStaticConfigString(void);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_PROXYSTUB_H_ */
