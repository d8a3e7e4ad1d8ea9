#pragma once

#include <uastack/opcua.h>

// The SDK's own copy of the configured limits: values of 0 or below given to a
// setter are replaced here by the default, while the stack receives them unchanged.
struct UaEffectiveSettings
{
    OpcUa_Int32 serializerMaxAlloc;
    OpcUa_Int32 serializerMaxStringLength;
    OpcUa_Int32 serializerMaxByteStringLength;
    OpcUa_Int32 serializerMaxArrayLength;
    OpcUa_Int32 serializerMaxMessageSize;
    OpcUa_Int32 threadPoolMinThreads;
    OpcUa_Int32 threadPoolMaxThreads;
    OpcUa_Int32 threadPoolMaxJobs;
    OpcUa_UInt32 threadPoolTimeout;
    OpcUa_Int32 tcpListenerDefaultChunkSize;
    OpcUa_Int32 tcpConnectionDefaultChunkSize;
    OpcUa_Int32 tcpTransportMaxMessageLength;
    OpcUa_Int32 tcpTransportMaxChunkCount;
    OpcUa_Int32 minRevisedSecureChannelLifetime;
    OpcUa_Int32 maxRevisedSecureChannelLifetime;
};

// Start and stop of the stack's platform layer and proxy/stub, and the stack
// configuration handed to it. Main thread only: init before other threads run,
// cleanup after they ended, setters from the settings code.
class UaPlatformSetup
{
public:
    // Counts; the first call starts the platform layer and the proxy/stub.
    // 0, or -1 when the stack refused (the count stays raised).
    static OpcUa_Int32 init();
    // Hands the current configuration to the stack; 0 or -1.
    static OpcUa_Int32 reInit();
    // The call matching the first init deletes the file engine and stops the stack;
    // without a matching init nothing happens.
    static void cleanup();

    static void setTraceSettings(OpcUa_Boolean traceEnabled, OpcUa_UInt32 traceLevel);
    static void setSerializerSettings(OpcUa_Int32 maxAlloc, OpcUa_Int32 maxStringLength,
                                      OpcUa_Int32 maxByteStringLength, OpcUa_Int32 maxArrayLength,
                                      OpcUa_Int32 maxMessageSize);
    static void setThreadPoolSettings(OpcUa_Boolean enabled, OpcUa_Int32 minThreads, OpcUa_Int32 maxThreads,
                                      OpcUa_Int32 maxJobs, OpcUa_Boolean blockOnAdd, OpcUa_UInt32 timeout);
    static void setTcpSettings(OpcUa_Boolean clientThreadsEnabled, OpcUa_Int32 listenerChunkSize,
                               OpcUa_Int32 connectionChunkSize, OpcUa_Int32 maxMessageLength,
                               OpcUa_Int32 maxChunkCount);
    // Milliseconds.
    static void setSecureConnectionSettings(OpcUa_Int32 minRevisedSecureChannelLifetime,
                                            OpcUa_Int32 maxRevisedSecureChannelLifetime);

    // While frozen, the setters and reInit do nothing; the last cleanup thaws.
    static void freeze();

    static OpcUa_UInt32 startCount();
    static const OpcUa_ProxyStubConfiguration& stackConfiguration();
    static const UaEffectiveSettings& effectiveSettings();
};
